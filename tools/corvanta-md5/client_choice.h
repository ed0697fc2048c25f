// SPDX-License-Identifier: MIT
// The run of corvanta-md5: its command line read once, and the digest
// object reached through the component's module, next to the program or
// named by --module PATH (on Windows also through the registry), by vtable
// or, with --dispatch, by name through IDispatch.
#pragma once

#include <vector>

#include "command_line.h"

namespace corvanta::cli {

// The exit status of the whole run. Help, version and usage errors need no
// module.
int RunThroughModule(std::vector<Argument> arguments);

}  // namespace corvanta::cli
