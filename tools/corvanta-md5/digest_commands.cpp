// SPDX-License-Identifier: MIT
#include "digest_commands.h"

#include <sys/stat.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "check_lists.h"
#include "digest_lists/list_lines.h"
#include "digest_work.h"
#include "messages.h"

namespace corvanta::cli {

namespace {

std::string EscapedName(std::string_view name) { return lists::ShowName(name).text; }

// Whether a TEXT is also the name of something in the file system.
bool NamesAFile(const Argument& argument) {
  if (argument.shown.empty()) {
    return false;
  }
#if defined(_WIN32)
  struct _stat64 status {};
  return _wstat64(reinterpret_cast<const wchar_t*>(argument.text.c_str()), &status) == 0;
#else
  struct stat status {};
  return stat(argument.shown.c_str(), &status) == 0;
#endif
}

// A TEXT of --standard that names a file was surely meant as the file.
void NoteTextThatNamesAFile(const Options& options, const Operand& operand) {
  if (options.standard && !options.files && !operand.standardInput && NamesAFile(operand.argument)) {
    std::string note(1, '\'');
    note += EscapedName(operand.argument.shown);
    note += "' was digested as a text, though it names a file: -f digests the file, and so does corvanta-md5sum";
    Message(note);
  }
}

// The words of corvanta-md5's checks.
CheckSettings CheckSettingsOf(const Options& options) {
  CheckSettings settings;
  settings.quiet = options.quiet;
  settings.status = options.status;
  settings.strict = options.strict;
  settings.warn = options.warn;
  settings.jobs = options.jobs;
  settings.digits = options.standard ? lists::kStandardDigestDigits : lists::kDigestTextDigits;
  settings.request = DigestRequest{false, options.standard, {}};
  settings.words.messageName = &EscapedName;
  settings.words.resultName = &lists::ShowName;
  return settings;
}

// The name of an input in messages.
std::string MessageName(const Operand& operand) {
  return operand.standardInput ? std::string("standard input") : lists::ShowName(operand.argument.shown).text;
}

// The message of a failure of the client's own, printed without allocating.
void ReportFixed(const Options& options, const Operand& operand, const char* reason) {
  if (operand.standardInput) {
    NamedMessage("standard input", reason);
  } else if (options.files) {
    // The name goes out as it is, without the escaping of ShowName, since that builds a new string
    // and memory may have run out.
    NamedMessage(operand.argument.shown.c_str(), reason);
  } else {
    Message(reason);
  }
}

// The line of a digest, made in `line`, which is kept from one input to
// the next.
void PrintLine(const Options& options, const Operand& operand, const std::string& digest, std::string& line) {
  if (options.files) {
    lists::MakeDigestLine(line, digest, operand.argument.shown);
  } else {
    line.assign(digest);
    line += '\n';
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
}

// The lines of one input, or its messages; false when it has no digest.
bool Report(const Options& options, const Operand& operand, const DigestOutcome& outcome, std::string& line) {
  if (outcome.fixedReason != nullptr) {
    ReportFixed(options, operand, outcome.fixedReason);
    return false;
  }
  if (!outcome.made) {
    Message(outcome.reasonNamesInput ? MessageName(operand) + ": " + outcome.reason : outcome.reason);
    return false;
  }
  PrintLine(options, operand, outcome.digest, line);
  if (!outcome.registersError.empty()) {
    Message(outcome.registersError);
    return true;
  }
  if (options.registers) {
    const char names[] = "ABCD";
    for (std::size_t i = 0; i < outcome.registers.size(); ++i) {
      std::printf("Register%c %s\n", names[i], outcome.registers[i].c_str());
    }
  }
  return true;
}

bool RunOperands(const Options& options, const ModuleClassObject& classObject, DigestClient& client) {
  std::vector<DigestInput> inputs;
  inputs.reserve(options.operands.size());
  for (const Operand& operand : options.operands) {
    const InputKind kind = operand.standardInput ? InputKind::StandardInput
                           : options.files       ? InputKind::File
                                                 : InputKind::Text;
    inputs.push_back({&operand.argument, kind});
  }
  bool allDigested = true;
  // Threads are for FILEs; TEXTs are digested one after the other.
  const unsigned jobs = options.files ? options.jobs : 1;
  const DigestRequest request{options.registers, options.standard, options.encoding};
  std::string line;
  DigestInOrder(inputs, jobs, request, classObject, client, [&](std::size_t i, const DigestOutcome& outcome) {
    bool reported = false;
    try {
      reported = Report(options, options.operands[i], outcome, line);
      NoteTextThatNamesAFile(options, options.operands[i]);
    } catch (const std::bad_alloc&) {
      ReportFixed(options, options.operands[i], kOutOfMemoryText);
    }
    allDigested = reported && allDigested;
  });
  return allDigested;
}

}  // namespace

int RunDigests(const Options& options, const ModuleClassObject& classObject, DigestClient& client) {
  bool succeeded = options.check ? CheckLists(options.operands, CheckSettingsOf(options), classObject, client)
                                 : RunOperands(options, classObject, client);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    Message("write error");
    succeeded = false;
  }
  return succeeded ? kExitSuccess : kExitFailure;
}

}  // namespace corvanta::cli
