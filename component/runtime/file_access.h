// SPDX-License-Identifier: MIT
// File access for the file digest: a file opened for reading only, as raw
// bytes, read from its first byte on in chunks of the caller's size, over
// the system's files (system_file.h, which also says what FileFailure,
// NamesNoFile and RegularFileLength are).
#pragma once

#include <cstddef>
#include <cstdint>

#include "component/runtime/short_text.h"
#include "component/runtime/system_file.h"

namespace corvanta {

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile() { Close(); }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Opens the regular file at `path` for reading only, positioned at its
  // first byte; other readers and writers may go on using it. A path that
  // names no file is not opened at all. Anything that is not a regular file
  // is closed again at once and reported as NotRegularFile.
  FileFailure Open(TextView path);

  // Opens any file at `path` that can be read from its first byte on: a
  // regular file, a pipe, a FIFO (waiting for its writer), a device. Only a
  // directory is NotRegularFile. Length() is that of a regular file and 0
  // for the others.
  FileFailure OpenStream(TextView path);

  bool IsOpen() const { return file_.IsOpen(); }

  // The length in bytes that the open file reports.
  std::int64_t Length() const { return length_; }

  // Reads the next bytes of the file, at most `capacity`, to `buffer`.
  // `count` is the number read, 0 at the end of the file.
  FileFailure Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& count);

  void Close();

 private:
  // Opens `path` as `how` says and keeps it when it is a regular file, or
  // with `anyButDirectory` when it is anything but a directory.
  FileFailure OpenAs(TextView path, FileOpening how, bool anyButDirectory);

  SystemFile file_;
  std::int64_t length_ = 0;
};

}  // namespace corvanta
