// SPDX-License-Identifier: MIT
// The command line of corvanta-md5sum: md5sum's, read as md5sum reads it
// (options anywhere, long options by any unambiguous start, "--" ending
// them), with -j N beside it.
#pragma once

#include <string>
#include <vector>

namespace corvanta::md5sum {

struct Md5sumOptions {
  bool help = false;
  bool version = false;
  bool check = false;
  bool tag = false;
  bool zero = false;
  int binary = -1;  // -1 neither -b nor -t, 0 text, 1 binary
  bool ignoreMissing = false;
  bool quiet = false;
  bool status = false;
  bool strict = false;
  bool warn = false;
  unsigned jobs = 1;  // 0 asks for one per processor
  std::vector<std::string> files;
};

struct ParsedOptions {
  Md5sumOptions options;
  // Not empty for a usage error: its message, without the program's name.
  // `reported` when the option reader has printed it already.
  std::string usageError;
  bool failed = false;
};

ParsedOptions ParseMd5sumOptions(int argc, char** argv);

const char* Md5sumHelpText();

}  // namespace corvanta::md5sum
