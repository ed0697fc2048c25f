// SPDX-License-Identifier: MIT
#include "command_line.h"

#include <utility>

#include "worker_threads.h"

namespace corvanta::cli {

namespace {

// ReadJobs and the usage message both take the limit from here, but ReadJobs also refuses more
// than four characters: a limit above 9999 needs that test changed too.
constexpr unsigned kMostJobs = 1024;

// A number of jobs: decimal digits, at most kMostJobs.
bool ReadJobs(const std::string& text, unsigned& jobs) {
  // The length and the digits are tested before std::stoul, which would throw on an empty text, on
  // letters or on a number too large for it. A sign or a space is refused too. "0008" passes as 8,
  // "00008" is too long, and "1025" gets through here but fails the comparison with kMostJobs, by
  // which time `jobs` has already been written.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  jobs = static_cast<unsigned>(std::stoul(text));
  return jobs <= kMostJobs;
}

// The encodings of a TEXT that the class Digest knows, by their names in
// lower case; the names are not case-sensitive.
bool KnownEncoding(const std::string& name) {
  // Only A to Z are folded, without the locale, so "UTF-16LE" is found as "utf-16le". The hyphens
  // count: "utf8" is not known. An empty name matches nothing, so an encoding that is accepted is
  // never empty.
  std::string lower;
  for (const char c : name) {
    lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  for (const char* known : {"utf-8", "utf-16le", "utf-16be", "windows-1252", "ansi"}) {
    if (lower == known) {
      return true;
    }
  }
  return false;
}

// The UTF-8 form of an argument's text, each byte that is not part of
// well-formed UTF-8 written as \xHH.
std::string BytesShown(TextView text) {
  // A byte outside well-formed UTF-8 stands in the text as one unit from 0xDC80 to 0xDCFF, whose
  // low eight bits are the byte. 0xDCE9 gives the digits E and 9 and is shown as \xE9; other units
  // are copied as they are.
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

#if defined(_WIN32)
std::string ShownArgument(const wchar_t* argument) {
  std::string shown;
  Utf16Text text(argument);
  // When the text does not convert, each surrogate becomes "?", the halves of a proper pair
  // included: one pair and one lone half come out as three question marks. The result is for
  // showing only, since it no longer tells such names apart.
  if (!Utf16ToUtf8(text, shown)) {
    for (auto& unit : text) {
      if (unit >= 0xD800 && unit <= 0xDFFF) {
        unit = L'?';
      }
    }
    Utf16ToUtf8(text, shown);
  }
  return shown;
}
#endif

// Works in three steps: the loop reads the words, the tests after it refuse options that do not go
// together, and the end fills in defaults. The first problem found is returned at once in
// usageError, and the options beside it may then be half filled; an empty usageError means
// success. Help and version do not cut the reading short, so "--help --bogus" is a usage error.
ParsedCommandLine ParseCommandLine(std::vector<Argument> arguments, bool inputIsTerminal) {
  ParsedCommandLine parsed;
  Options& options = parsed.options;
  bool optionsEnded = false;
  options.operands.reserve(arguments.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    Argument& argument = arguments[i];
    // A reference into the argument, which the operand branches move away: after such a move
    // `word` must not be read again in the same round.
    const std::string& word = argument.shown;
    // Every option starts with '-': anything else is an operand at once.
    if (optionsEnded || !word.starts_with('-')) {
      // An empty argument lands here as well, since it does not start with '-'. After "--" even
      // "-" comes this way, with false, and so is an ordinary TEXT, FILE or LIST name instead of
      // standard input.
      options.operands.push_back({std::move(argument), false});
    } else if (word == "--") {
      // Only the first "--" is dropped; optionsEnded is tested before it, so a second one is an
      // operand.
      optionsEnded = true;
    } else if (word == "-") {
      options.operands.push_back({std::move(argument), true});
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
        // The next argument is taken as the value whatever it looks like, and the loop then passes
        // over it: "-j -f" reads "-f" as the number and is refused.
        count = arguments[++i].shown;
      } else {
        // Cuts off "--jobs=" (7 characters) or "-j" (2), so "--jobs=8" and "-j8" both leave "8". A
        // bare "-j8x" leaves "8x", which ReadJobs refuses.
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
    } else if (word == "--encoding" || word.starts_with("--encoding=")) {
      // Points at the option's own argument for the form with '=', and moves to the next argument
      // for the form with a separate NAME.
      const Argument* name = &argument;
      if (word == "--encoding") {
        if (i + 1 == arguments.size()) {
          parsed.usageError = "option '--encoding' needs a NAME";
          return parsed;
        }
        name = &arguments[++i];
      }
      // 11 is the length of "--encoding=".
      const std::string shown = word == "--encoding" ? name->shown : word.substr(11);
      if (!KnownEncoding(shown)) {
        parsed.usageError =
            "unknown encoding '" + shown + "': it must be utf-8, utf-16le, utf-16be, windows-1252 or ansi";
        return parsed;
      }
      // The name is kept in the case it was typed in; KnownEncoding folds only its own copy. When
      // the option is repeated, the last NAME counts.
      options.encoding = Utf8ToUtf16(shown);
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
      // The path comes from `text`, not from `shown`, which may have "?" in place of units that do
      // not convert.
      options.modulePath = arguments[++i].text;
    } else if (word.starts_with("--module=")) {
      // 9 is the length of "--module=". The prefix is plain ASCII, so it has the same length in
      // the UTF-16 text as in the UTF-8 word that was tested.
      options.modulePath = argument.text.substr(9);
    } else {
      parsed.usageError = "unknown option '" + word + "'";
      return parsed;
    }
  }
  // The combinations are tested only after the loop, so the order in which the options were typed
  // makes no difference.
  if (options.registered && !options.modulePath.empty()) {
    parsed.usageError = "'--registered' and '--module' exclude each other";
    return parsed;
  }
  if (options.check && options.files) {
    parsed.usageError = "'-c' and '-f' exclude each other";
    return parsed;
  }
  if (options.check && options.registers) {
    parsed.usageError = "'-c' prints no digests, so '--registers' does not go with it";
    return parsed;
  }
  // This has to run before the test of --standard with --registers: it sets `standard`, and so
  // "--encoding utf-8 --registers" is refused there as well.
  if (!options.encoding.empty()) {
    if (options.files || options.check) {
      parsed.usageError = std::string("'--encoding' says how a TEXT becomes bytes, so it does not go with '") +
                          (options.files ? "-f" : "-c") + "'";
      return parsed;
    }
    options.standard = true;
  }
  if (options.standard && options.registers) {
    parsed.usageError = "'--registers' reads the words of the 16-digit digest, so it does not go with '--standard'";
    return parsed;
  }
  if (!options.check && (options.quiet || options.status || options.strict || options.warn)) {
    // Names one option even when several were given, in this fixed order and not in the typed one:
    // "--warn --quiet" names --quiet. The last choice needs no test, as the condition above leaves
    // only --warn.
    const char* option = options.quiet    ? "--quiet"
                         : options.status ? "--status"
                         : options.strict ? "--strict"
                                          : "--warn";
    parsed.usageError = std::string("option '") + option + "' works only with '-c'";
    return parsed;
  }
  // Only a TEXT has to stand for characters, because it is converted to bytes before it is
  // digested. Names of FILEs and LISTs may hold any bytes and are let through.
  if (!options.files && !options.check) {
    for (const Operand& operand : options.operands) {
      if (!operand.argument.wellFormed) {
        parsed.usageError =
            "the TEXT '" + BytesShown(operand.argument.text) + "' is not UTF-8: its bytes stand for no characters";
        return parsed;
      }
    }
  }
  // ReadJobs lets 0 through as the request for one thread per processor, and it is replaced here
  // so that later code gets the real number.
  if (options.jobs == 0) {
    options.jobs = ProcessorCount();
  }
  // What follows deals only with a run that was given no operand and has to make digests or check
  // a list.
  if (options.help || options.version || !options.operands.empty()) {
    return parsed;
  }
  if (!inputIsTerminal) {
    // The same operand that a typed "-" makes, so later code need not tell them apart. It serves
    // each mode: with -f standard input is digested as a file, with -c it is read as a LIST.
    options.operands.push_back({Argument{Utf8ToUtf16("-"), "-"}, true});
  } else if (options.files) {
    // With a terminal on standard input the run ends in a usage error instead of waiting for typed
    // input. A typed "-" has already returned above, so it still reads from the terminal.
    parsed.usageError = "no FILE given";
  } else if (options.check) {
    parsed.usageError = "no LIST given";
  } else {
    parsed.usageError = "no TEXT, FILE or '-' given";
  }
  return parsed;
}

// The text repeats facts that the code holds elsewhere, such as the encoding names in
// KnownEncoding, the default number of jobs and the options that exclude each other; a change
// there has to be made here by hand.
const char* HelpText() {
  return "Usage: corvanta-md5 [--registers] TEXT...\n"
         "  or:  corvanta-md5 [--registers] [-j N] -f FILE...\n"
         "  or:  corvanta-md5 [--quiet | --status] [--strict] [--warn] [-j N] -c LIST...\n"
         "  or:  corvanta-md5 [--registers] [-]\n"
         "  or:  corvanta-md5 --standard [--encoding NAME] TEXT...\n"
         "  or:  corvanta-md5 --standard [-j N] -f FILE...\n"
         "  or:  corvanta-md5 --standard [--quiet | --status] [--strict] [--warn] [-j N] -c LIST...\n"
         "Print the digest text of each TEXT, of each FILE, or of standard input: 16\n"
         "uppercase hexadecimal characters, word C of the MD5 digest followed by word A;\n"
         "with --standard, the usual 32-digit MD5 digest, as md5sum prints it.\n"
         "\n"
         "  -f, --file       the arguments are FILEs; each line is the digest text, two\n"
         "                   spaces and the file's name\n"
         "  -c, --check      the arguments are LISTs of lines as -f prints them (with\n"
         "                   --standard also md5sum's lines, with or without --tag;\n"
         "                   a LIST is checked as it is read); digest\n"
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
         "      --standard   print the usual 32-digit lowercase MD5 digest instead,\n"
         "                   made by the component's class Digest (CorvantaMD5.Digest):\n"
         "                   FILEs and standard input of any size, TEXTs as UTF-8; -f\n"
         "                   prints md5sum's lines and -c checks them\n"
         "      --encoding NAME\n"
         "                   digest each TEXT's bytes in the encoding NAME: utf-8 (the\n"
         "                   default), utf-16le, utf-16be, windows-1252 or ansi (the\n"
         "                   system's ANSI code page, as without --standard); implies\n"
         "                   --standard; FILEs and standard input are bytes already\n"
         "      --module PATH\n"
         "                   use the component module at PATH instead of the one next\n"
         "                   to this program\n"
         "      --registered use the component that the registry names for the ProgID\n"
         "                   CorvantaMD5.MD5, with --standard CorvantaMD5.Digest\n"
         "                   (Windows)\n"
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
         "Without --standard a TEXT is converted to the bytes of the system's default\n"
         "ANSI code page (Windows-1252 on Linux) and may have at most 32,767 of them;\n"
         "on Linux a TEXT must be UTF-8, and one that is not is a usage error. A FILE\n"
         "and standard input are read as raw bytes, at most 268,435,455 of them\n"
         "(with --standard any number). A FILE name may hold any bytes, also ones\n"
         "that are not UTF-8. '--registers' goes with neither -c nor --standard.\n"
         "\n"
         "Exit status: 0 when every digest was made and, with -c, every listed digest\n"
         "matched; 1 when one could not be made (the reason goes to standard error) or\n"
         "did not match, or a LIST had no well-formed line or, with --strict, one that\n"
         "is not well formed; 2 for a usage error.\n";
}

}  // namespace corvanta::cli
