// SPDX-License-Identifier: MIT
#include "client_choice.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "digest_commands.h"
#include "messages.h"
#include "module_digest_client.h"
#include "release_version.h"
#include "standard_input.h"

namespace corvanta::cli {

namespace {

// Standard output is buffered, so a full disk or a closed pipe may show only when it is flushed;
// the flush therefore comes before the status is chosen, and ferror still reports a failure that
// fputs met earlier.
int PrintAndExit(const char* text) {
  std::fputs(text, stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    Message("write error");
    return kExitFailure;
  }
  return kExitSuccess;
}

int Run(std::vector<Argument> arguments) {
  const ParsedCommandLine parsed = ParseCommandLine(std::move(arguments), InputIsTerminal());
  if (!parsed.usageError.empty()) {
    UsageMessage(parsed.usageError);
    return kExitUsage;
  }
  const Options& options = parsed.options;
  if (options.help) {
    return PrintAndExit(HelpText());
  }
  if (options.version) {
    // The joined string is a temporary that lives until the end of the whole return statement, so
    // its c_str() stays valid while PrintAndExit writes it.
    return PrintAndExit(
        (std::string(ProgramName()) + " " + kReleaseVersion + "\n" + kVersionRecordNote + "\n").c_str());
  }
  // Whichever step fails leaves its reason here. A class object that could not be had leaves the
  // client null as well, so the one test of the client below covers both failures.
  std::string error;
  std::unique_ptr<ModuleClassObject> classObject;
  const DigestClass digestClass = options.standard ? DigestClass::Digest : DigestClass::MD5;
#if defined(_WIN32)
  if (options.registered) {
    classObject = ModuleClassObject::Registered(options.binding, digestClass, error);
  }
#endif
  if (!options.registered) {
    classObject = ModuleClassObject::Load(options.modulePath.empty() ? DefaultModulePath() : options.modulePath,
                                          options.binding, digestClass, error);
  }
  // Declared after the class object, so it is destroyed first on every return.
  std::unique_ptr<ModuleDigestClient> client;
  if (classObject != nullptr) {
    client = classObject->NewObject(error);
  }
  if (client == nullptr) {
    Message(error);
    return kExitFailure;
  }
  return RunDigests(options, *classObject, *client);
}

}  // namespace

int RunThroughModule(std::vector<Argument> arguments) {
  // Each input's own failures end in its outcome; this is for memory that
  // runs out around them, where the run can only stop with a message.
  try {
    // std::bad_alloc derives from std::exception, so its handler has to stand first to be reached.
    return Run(std::move(arguments));
  } catch (const std::bad_alloc&) {
    Message(kOutOfMemoryText);
  } catch (const std::exception&) {
    Message(kUnexpectedErrorText);
  }
  return kExitFailure;
}

}  // namespace corvanta::cli
