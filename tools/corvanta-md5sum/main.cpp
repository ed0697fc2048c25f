// SPDX-License-Identifier: MIT
// corvanta-md5sum: md5sum's command line and output, its digests made by
// the component's class Digest, reached through its module.
#include "md5sum_run.h"

#if defined(_WIN32)

#include <string>
#include <vector>

#include "corvanta-md5/command_line.h"

// The command line comes as UTF-16 and is read as UTF-8, the form of the
// names that the lists hold.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.push_back(corvanta::cli::ShownArgument(argv[i]));
  }
  std::vector<char*> pointers;
  for (std::string& argument : arguments) {
    pointers.push_back(argument.data());
  }
  pointers.push_back(nullptr);
  return corvanta::md5sum::RunMd5sum(argc, pointers.data());
}

#else

int main(int argc, char** argv) { return corvanta::md5sum::RunMd5sum(argc, argv); }

#endif
