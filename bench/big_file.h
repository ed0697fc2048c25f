// The largest file that Md5_File takes, 268,435,455 bytes (256 MiB less
// one byte): the one named by CORVANTA_BENCH_FILE, or else a sparse file
// made for this run and removed at its end.
#pragma once

#include <cstdint>
#include <string>

#include "component/message_limits.h"

namespace corvanta::bench {

inline constexpr std::int64_t kLargestFileBytes = kLongestMessage;

// The path of the file, made on first use; empty when it cannot be had.
const std::string& BigFilePath();

}  // namespace corvanta::bench
