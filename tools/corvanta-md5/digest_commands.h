// SPDX-License-Identifier: MIT
// What corvanta-md5 does with a sound command line: the digests of TEXTs,
// FILEs and standard input, or the checks of LISTs, their output lines,
// the messages and the exit status.
#pragma once

#include "command_line.h"
#include "digest_client.h"
#include "module_digest_client.h"

namespace corvanta::cli {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Digests or checks every operand, even after one fails. `client` is the
// calling thread's object; worker threads take theirs from `classObject`.
int RunDigests(const Options& options, const ModuleClassObject& classObject, DigestClient& client);

}  // namespace corvanta::cli
