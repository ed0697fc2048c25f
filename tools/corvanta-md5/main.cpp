// SPDX-License-Identifier: MIT
// corvanta-md5: digest texts, files and standard input from the command
// line with the component's digest object, reached through its module.
#include <string>
#include <utility>
#include <vector>

#include "client_choice.h"

#if defined(_WIN32)

int wmain(int argc, wchar_t** argv) {
  std::vector<corvanta::cli::Argument> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 1; i < argc; ++i) {
    arguments.push_back({corvanta::Utf16Text(argv[i]), corvanta::cli::ShownArgument(argv[i])});
  }
  return corvanta::cli::RunThroughModule(std::move(arguments));
}

#else

int main(int argc, char** argv) {
  std::vector<corvanta::cli::Argument> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 1; i < argc; ++i) {
    corvanta::cli::Argument argument{{}, argv[i]};
    argument.text = corvanta::FileNameToUtf16(argument.shown, &argument.wellFormed);
    arguments.push_back(std::move(argument));
  }
  return corvanta::cli::RunThroughModule(std::move(arguments));
}

#endif
