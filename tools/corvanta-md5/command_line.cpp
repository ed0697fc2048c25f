#include "command_line.h"

#include "worker_threads.h"

namespace corvanta::cli {

namespace {

constexpr unsigned kMostJobs = 1024;

// A number of jobs: decimal digits, at most kMostJobs.
bool ReadJobs(const std::string& text, unsigned& jobs) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  jobs = static_cast<unsigned>(std::stoul(text));
  return jobs <= kMostJobs;
}

// The UTF-8 form of an argument's text, each byte that is not part of
// well-formed UTF-8 written as \xHH.
std::string BytesShown(TextView text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  Utf16Text shown;
  for (const OLECHAR unit : text) {
    const auto code = static_cast<std::uint16_t>(unit);
    if (code >= 0xDC80 && code <= 0xDCFF) {
      shown += OLESTR("\\x");
      shown.push_back(static_cast<OLECHAR>(kDigits[(code >> 4) & 0xFu]));
      shown.push_back(static_cast<OLECHAR>(kDigits[code & 0xFu]));
    } else {
      shown.push_back(unit);
    }
  }
  std::string utf8;
  Utf16ToUtf8(shown, utf8);
  return utf8;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<Argument>& arguments, bool inputIsTerminal) {
  ParsedCommandLine parsed;
  Options& options = parsed.options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Argument& argument = arguments[i];
    const std::string& word = argument.shown;
    if (optionsEnded) {
      options.operands.push_back({argument, false});
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "-") {
      options.operands.push_back({argument, true});
    } else if (word == "-f" || word == "--file") {
      options.files = true;
    } else if (word == "-c" || word == "--check") {
      options.check = true;
    } else if (word == "-j" || word == "--jobs" || word.starts_with("--jobs=") ||
               (word.starts_with("-j") && !word.starts_with("--"))) {
      std::string count;
      if (word == "-j" || word == "--jobs") {
        if (i + 1 == arguments.size()) {
          parsed.usageError = "option '" + word + "' needs a number N";
          return parsed;
        }
        count = arguments[++i].shown;
      } else {
        count = word.substr(word.starts_with("--jobs=") ? 7 : 2);
      }
      if (!ReadJobs(count, options.jobs)) {
        parsed.usageError = "the number of jobs must be 0 to " + std::to_string(kMostJobs) + ", not '" + count + "'";
        return parsed;
      }
    } else if (word == "--registers") {
      options.registers = true;
    } else if (word == "--standard") {
      options.standard = true;
    } else if (word == "--quiet") {
      options.quiet = true;
    } else if (word == "--status") {
      options.status = true;
    } else if (word == "--strict") {
      options.strict = true;
    } else if (word == "-w" || word == "--warn") {
      options.warn = true;
    } else if (word == "-h" || word == "--help") {
      options.help = true;
    } else if (word == "--version") {
      options.version = true;
    } else if (word == "--dispatch") {
      options.binding = Binding::Dispatch;
    } else if (word == "--registered") {
#if defined(_WIN32)
      options.registered = true;
#else
      parsed.usageError = "option '--registered' needs the system's registry (Windows)";
      return parsed;
#endif
    } else if (word == "--module") {
      if (i + 1 == arguments.size()) {
        parsed.usageError = "option '--module' needs a PATH";
        return parsed;
      }
      options.modulePath = arguments[++i].text;
    } else if (word.starts_with("--module=")) {
      options.modulePath = argument.text.substr(9);
    } else if (word.size() > 1 && word[0] == '-') {
      parsed.usageError = "unknown option '" + word + "'";
      return parsed;
    } else {
      options.operands.push_back({argument, false});
    }
  }
  if (options.registered && !options.modulePath.empty()) {
    parsed.usageError = "'--registered' and '--module' exclude each other";
    return parsed;
  }
  if (options.check && options.files) {
    parsed.usageError = "'-c' and '-f' exclude each other";
    return parsed;
  }
  if (options.check && (options.registers || options.standard)) {
    parsed.usageError = std::string("'-c' prints no digests, so '") +
                        (options.registers ? "--registers" : "--standard") + "' does not go with it";
    return parsed;
  }
  if (!options.check && (options.quiet || options.status || options.strict || options.warn)) {
    const char* option = options.quiet    ? "--quiet"
                         : options.status ? "--status"
                         : options.strict ? "--strict"
                                          : "--warn";
    parsed.usageError = std::string("option '") + option + "' works only with '-c'";
    return parsed;
  }
  if (!options.files && !options.check) {
    for (const Operand& operand : options.operands) {
      if (!operand.argument.wellFormed) {
        parsed.usageError =
            "the TEXT '" + BytesShown(operand.argument.text) + "' is not UTF-8: its bytes stand for no characters";
        return parsed;
      }
    }
  }
  if (options.jobs == 0) {
    options.jobs = ProcessorCount();
  }
  if (options.help || options.version || !options.operands.empty()) {
    return parsed;
  }
  if (!inputIsTerminal) {
    options.operands.push_back({Argument{Utf8ToUtf16("-"), "-"}, true});
  } else if (options.files) {
    parsed.usageError = "no FILE given";
  } else if (options.check) {
    parsed.usageError = "no LIST given";
  } else {
    parsed.usageError = "no TEXT, FILE or '-' given";
  }
  return parsed;
}

const char* HelpText() {
  return "Usage: corvanta-md5 [--registers] [--standard] TEXT...\n"
         "  or:  corvanta-md5 [--registers] [--standard] [-j N] -f FILE...\n"
         "  or:  corvanta-md5 [--quiet | --status] [--strict] [--warn] [-j N] -c LIST...\n"
         "  or:  corvanta-md5 [--registers] [--standard] [-]\n"
         "Print the digest text of each TEXT, of each FILE, or of standard input: 16\n"
         "uppercase hexadecimal characters, word C of the MD5 digest followed by word A.\n"
         "\n"
         "  -f, --file       the arguments are FILEs; each line is the digest text, two\n"
         "                   spaces and the file's name\n"
         "  -c, --check      the arguments are LISTs of lines as -f prints them; digest\n"
         "                   each FILE named there and print 'FILE: OK' when its digest\n"
         "                   text is the listed one, 'FILE: FAILED' when it is not, and\n"
         "                   'FILE: FAILED open or read' when there is none; a LIST\n"
         "                   may be any file that reads, a pipe or FIFO too\n"
         "  -j, --jobs N     digest the FILEs of -f or -c on N threads, each with an\n"
         "                   object of its own; 0 means one per processor (default 1);\n"
         "                   the output keeps the order of the FILEs\n"
         "  -                digest standard input (also when no argument is given and\n"
         "                   standard input is not a terminal); as a LIST, read it\n"
         "      --registers  print RegisterA to RegisterD after each digest\n"
         "      --standard   after each digest text, print the usual 32-digit lowercase\n"
         "                   MD5 digest, as md5sum does: words A, B, C and D of\n"
         "                   RegisterA to RegisterD, each lowest byte first\n"
         "      --module PATH\n"
         "                   use the component module at PATH instead of the one next\n"
         "                   to this program\n"
         "      --registered use the component that the registry names for the ProgID\n"
         "                   CorvantaMD5.MD5 (Windows)\n"
         "      --dispatch   call the component by name through IDispatch instead of\n"
         "                   through its vtable; the output is the same\n"
         "      --           end the options: every argument after it is a TEXT, FILE\n"
         "                   or LIST, even '-' or one that starts with '-'\n"
         "  -h, --help       print this help and exit\n"
         "      --version    print the version and exit\n"
         "\n"
         "With -c:\n"
         "      --quiet      print no OK lines\n"
         "      --status     print nothing; the exit status tells the outcome\n"
         "      --strict     fail when a line of a LIST is not well formed\n"
         "  -w, --warn       name each line of a LIST that is not well formed\n"
         "\n"
         "A FILE name that holds a backslash, a newline or a carriage return is\n"
         "printed with '\\\\', '\\n' and '\\r' in their place, on a line that starts\n"
         "with a backslash, as md5sum does; -c reads such lines back.\n"
         "\n"
         "A TEXT is converted to the bytes of the system's default ANSI code page\n"
         "(Windows-1252 on Linux) and may have at most 32,767 of them; on Linux a\n"
         "TEXT must be UTF-8, and one that is not is a usage error. A FILE and\n"
         "standard input are read as raw bytes, at most 268,435,455 of them. A FILE\n"
         "name may hold any bytes, also ones that are not UTF-8.\n"
         "\n"
         "Exit status: 0 when every digest was made and, with -c, every listed digest\n"
         "matched; 1 when one could not be made (the reason goes to standard error) or\n"
         "did not match, or a LIST had no well-formed line or, with --strict, one that\n"
         "is not well formed; 2 for a usage error.\n";
}

}  // namespace corvanta::cli
