#include "command_line.h"

namespace corvanta::cli {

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
    } else if (word == "--registers") {
      options.registers = true;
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
  if (options.help || options.version || !options.operands.empty()) {
    return parsed;
  }
  if (!inputIsTerminal) {
    options.operands.push_back({Argument{Utf8ToUtf16("-"), "-"}, true});
  } else if (options.files) {
    parsed.usageError = "no FILE given";
  } else {
    parsed.usageError = "no TEXT, FILE or '-' given";
  }
  return parsed;
}

const char* HelpText() {
  return "Usage: corvanta-md5 [--registers] TEXT...\n"
         "  or:  corvanta-md5 [--registers] -f FILE...\n"
         "  or:  corvanta-md5 [--registers] [-]\n"
         "Print the digest text of each TEXT, of each FILE, or of standard input: 16\n"
         "uppercase hexadecimal characters, word C of the MD5 digest followed by word A.\n"
         "\n"
         "  -f, --file       the arguments are FILEs; each line is the digest text, two\n"
         "                   spaces and the file's name\n"
         "  -                digest standard input (also when no argument is given and\n"
         "                   standard input is not a terminal)\n"
         "      --registers  print RegisterA to RegisterD after each digest\n"
         "      --module PATH\n"
         "                   use the component module at PATH instead of the one next\n"
         "                   to this program\n"
         "      --registered use the component that the registry names for the ProgID\n"
         "                   CorvantaMD5.MD5 (Windows)\n"
         "      --dispatch   call the component by name through IDispatch instead of\n"
         "                   through its vtable; the output is the same\n"
         "      --           end the options: every argument after it is a TEXT or FILE,\n"
         "                   even '-' or one that starts with '-'\n"
         "  -h, --help       print this help and exit\n"
         "      --version    print the version and exit\n"
         "\n"
         "A TEXT is converted to the bytes of the system's default ANSI code page\n"
         "(Windows-1252 on Linux) and may have at most 32,767 of them. A FILE and\n"
         "standard input are read as raw bytes, at most 268,435,455 of them.\n"
         "\n"
         "Exit status: 0 when every digest was made, 1 when one could not be made\n"
         "(the reason goes to standard error), 2 for a usage error.\n";
}

}  // namespace corvanta::cli
