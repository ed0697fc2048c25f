// SPDX-License-Identifier: MIT
#include "md5sum_options.h"

#include <getopt.h>

#include "corvanta-md5/messages.h"

namespace corvanta::md5sum {

namespace {

// Turns the argument vector into one Md5sumOptions and decides which combinations are a usage
// error. ParseMd5sumOptions lets getopt_long walk a copy of the arguments, collects the flags in
// the order they come, takes what is left as FILEs and finally hands the whole to Conflict, which
// can judge only when all options have been read. The result comes back in ParsedOptions, so a
// caller looks at failed and usageError before it uses the options. A bad option, --help or
// --version ends the reading at once, without Conflict.
constexpr unsigned kMostJobs = 1024;

// Starts at 256, above the value of any option character, so that in the parser's switch a
// long-only option cannot be taken for a short one.
enum LongOnly { kTag = 256, kIgnoreMissing, kQuiet, kStatus, kStrict, kHelp, kVersion };

// With a null flag pointer getopt_long returns the last field, so --binary arrives as 'b' and
// shares the case of -b. The entry of zeros ends the table and has to stay last.
const option kLongOptions[] = {
    {"binary", no_argument, nullptr, 'b'},
    {"check", no_argument, nullptr, 'c'},
    {"ignore-missing", no_argument, nullptr, kIgnoreMissing},
    {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, kQuiet},
    {"status", no_argument, nullptr, kStatus},
    {"strict", no_argument, nullptr, kStrict},
    {"tag", no_argument, nullptr, kTag},
    {"text", no_argument, nullptr, 't'},
    {"warn", no_argument, nullptr, 'w'},
    {"zero", no_argument, nullptr, 'z'},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// The limit of four characters keeps std::stoul from overflowing, and the digit test keeps out
// signs and blanks, which it would accept. "1024" is taken; "1025" is refused only after jobs has
// been written, so jobs counts only when the result is true.
bool ReadJobs(const std::string& text, unsigned& jobs) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  jobs = static_cast<unsigned>(std::stoul(text));
  return jobs <= kMostJobs;
}

// The checks that md5sum makes of the options together, in its order.
std::string Conflict(const Md5sumOptions& o) {
  // --tag sets binary to 1, so 0 here means that a text option came after it: `--tag -t` is
  // refused, `-t --tag` passes.
  if (o.tag && o.binary == 0) {
    return "--tag does not support --text mode";
  }
  if (o.zero && o.check) {
    return "the --zero option is not supported when verifying checksums";
  }
  // Has to stand before the test of --binary and --text: --tag has set binary too, and `--tag
  // --check` would otherwise get the message about those options.
  if (o.tag && o.check) {
    return "the --tag option is meaningless when verifying checksums";
  }
  if (o.binary >= 0 && o.check) {
    return "the --binary and --text options are meaningless when verifying checksums";
  }
  const auto onlyWithCheck = [](const char* option) {
    return std::string("the ") + option + " option is meaningful only when verifying checksums";
  };
  if (!o.check) {
    if (o.ignoreMissing) {
      return onlyWithCheck("--ignore-missing");
    }
    if (o.status) {
      return onlyWithCheck("--status");
    }
    if (o.warn) {
      return onlyWithCheck("--warn");
    }
    if (o.quiet) {
      return onlyWithCheck("--quiet");
    }
    if (o.strict) {
      return onlyWithCheck("--strict");
    }
  }
  return {};
}

}  // namespace

ParsedOptions ParseMd5sumOptions(int argc, char** argv) {
  ParsedOptions parsed;
  Md5sumOptions& o = parsed.options;
  // The option reader names the program as its first argument does.
  std::vector<char*> arguments(argv, argv + argc);
  std::string name = cli::ProgramName();
  // getopt_long reorders the pointers it is given, so it gets a copy and argv keeps its order. The
  // first pointer leads into name, which must live as long as the loop runs.
  arguments[0] = name.data();
  for (;;) {
    const int c = getopt_long(argc, arguments.data(), "bctwzj:", kLongOptions, nullptr);
    if (c == -1) {
      break;
    }
    switch (c) {
      case 'b':
        o.binary = 1;
        break;
      case 't':
        o.binary = 0;
        break;
      case 'c':
        o.check = true;
        break;
      case 'z':
        o.zero = true;
        break;
      case kTag:
        o.tag = true;
        o.binary = 1;
        break;
      case kIgnoreMissing:
        o.ignoreMissing = true;
        break;
      // Of --status, --quiet and -w the last one given counts.
      case kStatus:
        o.status = true;
        o.warn = o.quiet = false;
        break;
      case kQuiet:
        o.quiet = true;
        o.status = o.warn = false;
        break;
      case 'w':
        o.warn = true;
        o.status = o.quiet = false;
        break;
      case kStrict:
        o.strict = true;
        break;
      case 'j':
        if (!ReadJobs(optarg, o.jobs)) {
          // The range is written out in the text, so a new kMostJobs needs a new text here and in
          // ReadJobs a new limit on the length if it has more digits.
          parsed.usageError = "invalid number of jobs: '" + std::string(optarg) + "' (0 to 1024)";
          return parsed;
        }
        break;
      case kHelp:
        // Returns before later arguments are read: `--help -j x` shows the help, while `-j x
        // --help` is a usage error.
        o.help = true;
        return parsed;
      case kVersion:
        o.version = true;
        return parsed;
      default:
        parsed.failed = true;  // getopt_long has said why
        return parsed;
    }
  }
  // The option reader has moved the FILEs after the options.
  for (int i = optind; i < argc; ++i) {
    o.files.emplace_back(arguments[static_cast<std::size_t>(i)]);
  }
  parsed.usageError = Conflict(o);
  return parsed;
}

// The default of -j named in the text is the initial value of Md5sumOptions::jobs; the two have to
// change together.
const char* Md5sumHelpText() {
  return "Usage: corvanta-md5sum [OPTION]... [FILE]...\n"
         "Print or check MD5 (128-bit) checksums, made by the CorvantaMD5 component's\n"
         "class Digest.\n"
         "\n"
         "With no FILE, or when FILE is -, read standard input.\n"
         "  -b, --binary          read in binary mode\n"
         "  -c, --check           read checksums from the FILEs and check them\n"
         "      --tag             create a BSD-style checksum\n"
         "  -t, --text            read in text mode (default)\n"
         "  -z, --zero            end each output line with NUL, not newline,\n"
         "                          and disable file name escaping\n"
         "  -j, --jobs=N          digest the FILEs, or those that a list names, on N\n"
         "                          threads; 0 means one per processor (default 1);\n"
         "                          the output keeps the order of the FILEs\n"
         "\n"
         "The following five options are useful only when verifying checksums:\n"
         "      --ignore-missing  don't fail or report status for missing files\n"
         "      --quiet           don't print OK for each successfully verified file\n"
         "      --status          don't output anything, status code shows success\n"
         "      --strict          exit non-zero for improperly formatted checksum lines\n"
         "  -w, --warn            warn about improperly formatted checksum lines\n"
         "\n"
         "      --help        display this help and exit\n"
         "      --version     output version information and exit\n"
         "\n"
         "The sums are computed as described in RFC 1321.\n"
         "When checking, the input should be a former output of this program,\n"
         "or of md5sum, in either form (with or without --tag).\n"
         "The default mode is to print a line with: checksum, a space,\n"
         "a character indicating input mode ('*' for binary, ' ' for text\n"
         "or where binary is insignificant), and name for each FILE.\n"
         "\n"
         "Note: There is no difference between binary mode and text mode on GNU systems.\n"
         "\n"
         "Exit status: 0 on success; 1 when a FILE could not be read, a checksum did\n"
         "not match, a list had no properly formatted line, or for a usage error.\n";
}

}  // namespace corvanta::md5sum
