// SPDX-License-Identifier: MIT
#include "messages.h"

#include <cstdio>

#include "component/runtime/message_limits.h"

namespace corvanta::cli {

namespace {

// The number with a comma between each group of three digits.
std::string Grouped(std::int64_t number) {
  std::string digits = std::to_string(number);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  }
  return digits;
}

const char* programName = "corvanta-md5";

}  // namespace

const char* ProgramName() { return programName; }

void SetProgramName(const char* name) { programName = name; }

void Message(const char* text) {
  // The lines printed so far come first, also when both streams go to one file.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", programName, text);
}

void Message(const std::string& text) { Message(text.c_str()); }

void NamedMessage(const char* name, const char* reason) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s: %s\n", programName, name, reason);
}

void UsageMessage(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s (try '%s --help')\n", programName, text.c_str(), programName);
}

const std::string& TooLongText() {
  static const std::string text = "larger than " + Grouped(kLongestMessage) + " bytes";
  return text;
}

}  // namespace corvanta::cli
