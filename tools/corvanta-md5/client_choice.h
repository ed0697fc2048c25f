// How corvanta-md5 reaches the digest object: through the component's
// module, next to the program or named by --module PATH, by vtable or, with
// --dispatch, by name through IDispatch.
#pragma once

#include <vector>

#include "command_line.h"

namespace corvanta::cli {

// Takes --module PATH (or --module=PATH) and --dispatch out of the
// arguments before a "--", loads the module and runs the rest of the
// command line through it. Help, version and usage errors need no module.
int RunThroughModule(std::vector<Argument> arguments);

}  // namespace corvanta::cli
