// corvanta-md5: digest texts, files and standard input from the command
// line with the component's digest object, reached through its module.
#include <string>
#include <utility>
#include <vector>

#include "client_choice.h"

#if defined(_WIN32)

namespace {

// A name to show: its UTF-8 form, with "?" for each lone surrogate.
std::string Shown(const wchar_t* argument) {
  std::string shown;
  corvanta::Utf16Text text(argument);
  if (!corvanta::Utf16ToUtf8(text, shown)) {
    for (auto& unit : text) {
      if (unit >= 0xD800 && unit <= 0xDFFF) {
        unit = L'?';
      }
    }
    corvanta::Utf16ToUtf8(text, shown);
  }
  return shown;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<corvanta::cli::Argument> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back({corvanta::Utf16Text(argv[i]), Shown(argv[i])});
  }
  return corvanta::cli::RunThroughModule(arguments);
}

#else

int main(int argc, char** argv) {
  std::vector<corvanta::cli::Argument> arguments;
  for (int i = 1; i < argc; ++i) {
    corvanta::cli::Argument argument{{}, argv[i]};
    argument.text = corvanta::FileNameToUtf16(argument.shown, &argument.wellFormed);
    arguments.push_back(std::move(argument));
  }
  return corvanta::cli::RunThroughModule(arguments);
}

#endif
