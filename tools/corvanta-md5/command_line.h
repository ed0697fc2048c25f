// The command line of corvanta-md5: its arguments and what they ask for,
// read in one pass.
#pragma once

#include <string>
#include <vector>

#include "component/runtime/utf8_text.h"

namespace corvanta::cli {

// One argument: its UTF-16 text, and the form in which it is shown in
// messages and output lines.
struct Argument {
  Utf16Text text;
  std::string shown;
};

// Something to digest: a TEXT or FILE argument, or standard input ("-").
struct Operand {
  Argument argument;
  bool standardInput = false;
};

// How the client calls the object: through its vtable or by name through
// IDispatch.
enum class Binding { Vtable, Dispatch };

struct Options {
  bool help = false;
  bool version = false;
  bool files = false;      // -f, --file: the operands are FILEs, not TEXTs
  bool registers = false;  // --registers
  Binding binding = Binding::Vtable;
  Utf16Text modulePath;     // --module PATH; empty: the module next to the program
  bool registered = false;  // --registered: created by the system from the registry
  std::vector<Operand> operands;
};

struct ParsedCommandLine {
  Options options;
  std::string usageError;  // empty when the command line is sound
};

// `arguments` excludes the program's name. With no operand, standard input
// is digested when it is not a terminal.
ParsedCommandLine ParseCommandLine(const std::vector<Argument>& arguments, bool inputIsTerminal);

// The text of --help.
const char* HelpText();

}  // namespace corvanta::cli
