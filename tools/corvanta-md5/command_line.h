// SPDX-License-Identifier: MIT
// The command line of corvanta-md5: its arguments and what they ask for,
// read in one pass.
#pragma once

#include <string>
#include <vector>

#include "component/runtime/utf8_text.h"

namespace corvanta::cli {

// One argument: its UTF-16 text, and the form in which it is shown in
// messages and output lines. On Linux an argument is bytes: `shown` holds
// them as they are, and `text` holds a lone surrogate U+DC80 to U+DCFF for
// each byte that is not part of well-formed UTF-8 (FileNameToUtf16), so
// that as a FILE it still names the file it names; `wellFormed` is false
// then, and as a TEXT it is refused.
struct Argument {
  Utf16Text text;
  std::string shown;
  bool wellFormed = true;
};

#if defined(_WIN32)
// The form in which a UTF-16 argument of the command line is shown: its
// UTF-8 form, with "?" for each lone surrogate.
std::string ShownArgument(const wchar_t* argument);
#endif

// Something to digest: a TEXT or FILE argument, or standard input ("-").
struct Operand {
  Argument argument;
  bool standardInput = false;
};

// How the client calls the object: through its vtable or by name through
// IDispatch.
enum class Binding { Vtable, Dispatch };

struct Options {
  bool help = false;
  bool version = false;
  bool files = false;      // -f, --file: the operands are FILEs, not TEXTs
  bool check = false;      // -c, --check: the operands are LISTs to check
  bool registers = false;  // --registers
  // --standard: the usual 32-digit MD5 through the class Digest, of files
  // of any size; --encoding NAME: of each TEXT's bytes in that encoding
  // (implies --standard; "utf-8" when not given).
  bool standard = false;
  Utf16Text encoding;
  unsigned jobs = 1;  // -j, --jobs: threads for FILEs; 0 asks for one per processor
  // With -c: --quiet prints no OK lines, --status nothing at all, --strict
  // fails on lines that are not well formed, --warn names each of them.
  bool quiet = false;
  bool status = false;
  bool strict = false;
  bool warn = false;
  Binding binding = Binding::Vtable;
  Utf16Text modulePath;     // --module PATH; empty: the module next to the program
  bool registered = false;  // --registered: created by the system from the registry
  std::vector<Operand> operands;
};

struct ParsedCommandLine {
  Options options;
  std::string usageError;  // empty when the command line is sound
};

// `arguments` excludes the program's name; the operands take their
// arguments over. With no operand, standard input is digested when it is
// not a terminal.
ParsedCommandLine ParseCommandLine(std::vector<Argument> arguments, bool inputIsTerminal);

// The text of --help.
const char* HelpText();

}  // namespace corvanta::cli
