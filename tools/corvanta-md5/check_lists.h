// SPDX-License-Identifier: MIT
// -c: the check of digest lists, for both programs. Each well-formed line
// names a FILE and its digest; the FILE is digested again and the two
// compared. A list is checked as it is read, in batches of a bounded
// number of lines: each batch's results and warnings are printed in the
// order of its lines before the next is read, and a batch ends early when
// the list has no more lines to give yet (a pipe whose writer is slow).
// Closing warnings count, for each LIST, the lines that are not well
// formed, the FILEs that could not be read and the digests that did not
// match, as md5sum counts them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "command_line.h"
#include "digest_client.h"
#include "digest_lists/list_lines.h"
#include "digest_work.h"
#include "module_digest_client.h"

namespace corvanta::cli {

// What differs between the programs' checks: how lines are read, how
// names are shown, and the words of their messages.
struct CheckWords {
  lists::ListDialect dialect = lists::ListDialect::Exact;
  // Lists are opened and read as md5sum does, failures in the system's words.
  bool systemErrors = false;
  const char* noLinesFound = "no properly formatted digest lines found";
  const char* improperLine = "improperly formatted digest line";
  const char* computedOne = "computed digest";
  const char* computedMany = "computed digests";
  // A name in a message ("NAME: no such file"), a list's or a listed file's.
  std::string (*messageName)(std::string_view name) = nullptr;
  // A name on a line of a result ("NAME: OK").
  lists::ShownName (*resultName)(std::string_view name) = nullptr;
};

struct CheckSettings {
  bool quiet = false;          // no OK lines
  bool status = false;         // no lines and no closing warnings
  bool strict = false;         // a line that is not well formed fails the list
  bool warn = false;           // name each line that is not well formed
  bool ignoreMissing = false;  // a listed FILE that does not exist is passed over
  unsigned jobs = 1;
  std::size_t digits = lists::kDigestTextDigits;
  DigestRequest request;
  CheckWords words;
};

// True when every LIST could be read, had a well-formed line, and every
// listed FILE was read and matched; with --strict also when every line
// was well formed; with --ignore-missing also when a FILE was verified.
bool CheckLists(std::span<const Operand> lists, const CheckSettings& settings, const ModuleClassObject& classObject,
                DigestClient& client);

}  // namespace corvanta::cli
