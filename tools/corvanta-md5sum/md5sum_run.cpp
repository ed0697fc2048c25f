// SPDX-License-Identifier: MIT
#include "md5sum_run.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "corvanta-md5/check_lists.h"
#include "corvanta-md5/digest_work.h"
#include "corvanta-md5/messages.h"
#include "corvanta-md5/module_api.h"
#include "corvanta-md5/module_digest_client.h"
#include "corvanta-md5/worker_threads.h"
#include "digest_lists/list_lines.h"
#include "md5sum_options.h"
#include "quoted_name.h"
#include "release_version.h"

namespace corvanta::md5sum {

namespace {

// Carries one run from the command line to the exit status. Run parses the options, answers --help
// and --version, then loads the component's class, makes one client object and passes both either
// to DigestFiles or, with --check, to cli::CheckLists. Results go to stdout and messages to
// stderr; a failed item makes the status 1 without ending the run here. RunMd5sum encloses it all
// and turns exceptions into a message and the same status.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr char kProgram[] = "corvanta-md5sum";

// Serves the messages of DigestFiles and, as a pointer in CheckWords, those of the list check, so
// both quote a name alike.
std::string MessageName(std::string_view name) { return QuotedName(name); }

void UsageError(const std::string& text) {
  // Sends out what stdout still holds first, so that the two streams keep their order when they go
  // to the same place.
  std::fflush(stdout);
  if (!text.empty()) {
    std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
  }
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
}

// The words of md5sum's checks.
cli::CheckSettings CheckSettingsOf(const Md5sumOptions& options) {
  cli::CheckSettings settings;
  settings.quiet = options.quiet;
  settings.status = options.status;
  settings.strict = options.strict;
  settings.warn = options.warn;
  settings.ignoreMissing = options.ignoreMissing;
  settings.jobs = options.jobs;
  settings.digits = lists::kStandardDigestDigits;
  // The same request as in DigestFiles, so that a sum is checked the way it was made. The two have
  // to change together.
  settings.request = cli::DigestRequest{false, true, {}, true};
  cli::CheckWords& words = settings.words;
  words.dialect = lists::ListDialect::Coreutils;
  words.systemErrors = true;
  words.noLinesFound = "no properly formatted checksum lines found";
  words.improperLine = "improperly formatted MD5 checksum line";
  words.computedOne = "computed checksum";
  words.computedMany = "computed checksums";
  words.messageName = &MessageName;
  // Result lines escape a name only when it holds a newline, whereas messages put it in shell
  // quotes through MessageName.
  words.resultName = &lists::ShowCheckedName;
  return settings;
}

void PrintLine(const Md5sumOptions& options, const std::string& name, const std::string& digest) {
  if (options.zero) {
    // Names as they are, each line ended by a NUL.
    if (options.tag) {
      std::printf("MD5 (%s) = %s", name.c_str(), digest.c_str());
    } else {
      // Only 1 gives the asterisk; -1 (no mode given) and 0 (text) both give a space.
      std::printf("%s %c%s", digest.c_str(), options.binary == 1 ? '*' : ' ', name.c_str());
    }
    // Written on its own, since a NUL inside a printf format would end the format.
    std::fputc('\0', stdout);
  } else {
    const std::string line =
        options.tag ? lists::TagLine(digest, name) : lists::DigestLine(digest, name, options.binary == 1);
    std::printf("%s\n", line.c_str());
  }
  // Each line goes out as it is made, as md5sum writes it, also before a
  // wait for a FIFO's writer.
  std::fflush(stdout);
}

bool DigestFiles(const Md5sumOptions& options, const cli::ModuleClassObject& classObject, cli::DigestClient& client) {
  std::vector<cli::Argument> files;
  files.reserve(options.files.size());
  for (const std::string& name : options.files) {
    files.push_back({FileNameToUtf16(name), name});
  }
  std::vector<cli::DigestInput> inputs;
  inputs.reserve(files.size());
  bool allDigested = true;
  const cli::DigestRequest request{false, true, {}, true};
  for (const cli::Argument& file : files) {
    // Takes the address of an element of files, so files must not grow or be moved until
    // DigestInOrder has returned.
    inputs.push_back({&file, cli::NamedFileKind(file, request)});
  }
  cli::DigestInOrder(
      inputs, options.jobs, request, classObject, client, [&](std::size_t i, const cli::DigestOutcome& outcome) {
        const std::string& name = files[i].shown;
        if (outcome.fixedReason != nullptr) {
          cli::NamedMessage(MessageName(name).c_str(), outcome.fixedReason);
        } else if (!outcome.made) {
          cli::Message(outcome.reasonNamesInput ? MessageName(name) + ": " + outcome.reason : outcome.reason);
        } else {
          PrintLine(options, name, outcome.digest);
          // Success leaves here; the two failure branches fall through to the line that clears
          // allDigested.
          return;
        }
        allDigested = false;
      });
  return allDigested;
}

int Run(int argc, char** argv) {
  // Comes before the parsing, which asks for cli::ProgramName() to name the program in
  // getopt_long's own messages.
  cli::SetProgramName(kProgram);
  ParsedOptions parsed = ParseMd5sumOptions(argc, argv);
  if (parsed.failed || !parsed.usageError.empty()) {
    UsageError(parsed.usageError);
    return kFailure;
  }
  Md5sumOptions& options = parsed.options;
  // Answered before the module is loaded, so help and version work where the component cannot be
  // loaded.
  if (options.help || options.version) {
    if (options.help) {
      std::fputs(Md5sumHelpText(), stdout);
    } else {
      std::printf("%s (CorvantaMD5) %s\n%s\n", kProgram, cli::kReleaseVersion, cli::kVersionRecordNote);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
      cli::Message("write error");
      return kFailure;
    }
    return kSuccess;
  }
  if (options.files.empty()) {
    options.files.emplace_back("-");
  }
  // Both modes below get the number from options.jobs, so 0 is replaced before either of them
  // starts.
  if (options.jobs == 0) {
    options.jobs = cli::ProcessorCount();
  }
  std::string error;
  const std::unique_ptr<cli::ModuleClassObject> classObject =
      cli::ModuleClassObject::Load(cli::DefaultModulePath(), cli::Binding::Vtable, cli::DigestClass::Digest, error);
  // Declared after classObject and therefore destroyed before it: the object goes before the class
  // that made it.
  std::unique_ptr<cli::ModuleDigestClient> client;
  if (classObject != nullptr) {
    client = classObject->NewObject(error);
  }
  // Null when either the class or its object could not be had, so one test serves both steps.
  if (client == nullptr) {
    cli::Message(error);
    return kFailure;
  }
  bool succeeded = false;
  if (options.check) {
    std::vector<cli::Operand> lists;
    for (const std::string& name : options.files) {
      lists.push_back({cli::Argument{FileNameToUtf16(name), name}, name == "-"});
    }
    succeeded = cli::CheckLists(lists, CheckSettingsOf(options), *classObject, *client);
  } else {
    succeeded = DigestFiles(options, *classObject, *client);
  }
  // PrintLine ignores the results of its writes. ferror still remembers an earlier failure, so a
  // full disk midway makes the run fail here even if each digest was made.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    cli::Message("write error");
    succeeded = false;
  }
  return succeeded ? kSuccess : kFailure;
}

}  // namespace

int RunMd5sum(int argc, char** argv) {
  // bad_alloc derives from std::exception, so its handler has to come first to be reached.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    cli::Message(cli::kOutOfMemoryText);
  } catch (const std::exception&) {
    cli::Message(cli::kUnexpectedErrorText);
  }
  return kFailure;
}

}  // namespace corvanta::md5sum
