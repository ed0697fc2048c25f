// What corvanta-md5 does with a sound command line: the digests, their
// output lines, the messages and the exit status.
#pragma once

#include "command_line.h"
#include "digest_client.h"

namespace corvanta::cli {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Digests every operand, even after one fails.
int RunDigests(const Options& options, DigestClient& client);

}  // namespace corvanta::cli
