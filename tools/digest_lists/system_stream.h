// SPDX-License-Identifier: MIT
// A file read as md5sum reads it: anything that opens and reads, a
// regular file, a pipe, a FIFO (waiting for its writer), a device, or
// standard input; each failure is the system's error number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "component/runtime/short_text.h"

namespace corvanta::lists {

class SystemStream {
 public:
  SystemStream() = default;
  ~SystemStream();
  SystemStream(const SystemStream&) = delete;
  SystemStream& operator=(const SystemStream&) = delete;

  // Opens the file at `path` for reading; 0, or the system's error number.
  int Open(TextView path);
  // Reads standard input from here on, as bytes; it stays open after.
  void UseStandardInput();
  // One read of at most `capacity` bytes, as many as are there (fewer on
  // a pipe whose writer has written no more yet); `count` 0 at the end.
  // 0, or the system's error number.
  int Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& count);

 private:
  int descriptor_ = -1;
  bool owned_ = false;
};

// Whether `path` names a regular file (following links); false for
// anything else and for a path that names nothing.
bool IsRegularFile(TextView path);

// The system's words for an error number: "No such file or directory".
std::string SystemErrorText(int error);

}  // namespace corvanta::lists
