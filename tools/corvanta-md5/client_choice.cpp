#include "client_choice.h"

#include <cstdio>
#include <string>

#include "digest_commands.h"
#include "direct_digest_client.h"
#include "module_digest_client.h"
#include "standard_input.h"

namespace corvanta::cli {

namespace {

constexpr char kProgram[] = "corvanta-md5";

struct ClientChoice {
  ModuleDigestClient::Binding binding = ModuleDigestClient::Binding::Vtable;
  Utf16Text modulePath;     // empty: the module next to the program
  bool registered = false;  // created by the system from the registry
  std::string usageError;
};

ClientChoice TakeClientOptions(std::vector<Argument>& arguments) {
  ClientChoice choice;
  std::vector<Argument> rest;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i].shown;
    if (optionsEnded || word == "-" || word.empty() || word[0] != '-') {
      rest.push_back(arguments[i]);
    } else if (word == "--") {
      optionsEnded = true;
      rest.push_back(arguments[i]);
    } else if (word == "--dispatch") {
      choice.binding = ModuleDigestClient::Binding::Dispatch;
    } else if (word == "--registered") {
#if defined(_WIN32)
      choice.registered = true;
#else
      choice.usageError = "option '--registered' needs the system's registry (Windows)";
      return choice;
#endif
    } else if (word == "--module") {
      if (i + 1 == arguments.size()) {
        choice.usageError = "option '--module' needs a PATH";
        return choice;
      }
      choice.modulePath = arguments[++i].text;
    } else if (word.rfind("--module=", 0) == 0) {
      choice.modulePath = arguments[i].text.substr(9);
    } else {
      rest.push_back(arguments[i]);
    }
  }
  arguments = std::move(rest);
  return choice;
}

}  // namespace

int RunThroughModule(std::vector<Argument> arguments) {
  const ClientChoice choice = TakeClientOptions(arguments);
  if (!choice.usageError.empty()) {
    std::fprintf(stderr, "%s: %s (try '%s --help')\n", kProgram, choice.usageError.c_str(), kProgram);
    return kExitUsage;
  }
  const ParsedCommandLine parsed = ParseCommandLine(arguments, InputIsTerminal());
  if (!parsed.usageError.empty() || parsed.options.help || parsed.options.version) {
    DirectDigestClient unused;
    return RunCommandLine(arguments, unused);
  }
  if (choice.registered && !choice.modulePath.empty()) {
    std::fprintf(stderr, "%s: '--registered' and '--module' exclude each other (try '%s --help')\n", kProgram,
                 kProgram);
    return kExitUsage;
  }
  std::string error;
  std::unique_ptr<ModuleDigestClient> client;
#if defined(_WIN32)
  if (choice.registered) {
    client = ModuleDigestClient::CreateRegistered(choice.binding, error);
  }
#endif
  if (!choice.registered) {
    client = ModuleDigestClient::Load(choice.modulePath.empty() ? DefaultModulePath() : choice.modulePath,
                                      choice.binding, error);
  }
  if (client == nullptr) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
    return kExitFailure;
  }
  return RunCommandLine(arguments, *client);
}

}  // namespace corvanta::cli
