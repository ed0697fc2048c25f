// What corvanta-md5 does with a parsed command line: the digests, their
// output lines, the messages and the exit status.
#pragma once

#include <vector>

#include "command_line.h"
#include "digest_client.h"

namespace corvanta::cli {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Runs the whole command: every operand is digested, even after one fails.
int RunCommandLine(const std::vector<Argument>& arguments, DigestClient& client);

}  // namespace corvanta::cli
