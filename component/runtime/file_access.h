// SPDX-License-Identifier: MIT
// File access for the file digest: a file opened for reading only, as raw
// bytes, read from its first byte on in chunks of the caller's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "component/platform/platform.h"
#include "short_text.h"

namespace corvanta {

// Why a file could not be opened or read; None when it could.
enum class FileFailure {
  None,
  NoSuchFile,        // missing, an empty path, or a path that names no file at all
  NameTooLong,       // the path, or a name in it, is longer than the system takes
  NotRegularFile,    // a directory, device, pipe or anything else that is not a plain file
  PermissionDenied,  // the system refuses read access
  OpenFailed,        // any other reason the system gives for not opening it
  ReadError,         // a read failed after the file was opened
};

// A path names no file when it is empty or holds a NUL: the system would
// read only the part before the NUL, which is another name.
inline bool NamesNoFile(TextView path) { return path.empty() || path.find(OLECHAR{0}) != TextView::npos; }

// The length of the regular file at `path`, from its name alone, without
// opening it; nothing when the system does not say it is a regular file
// (missing, a directory, a device, a link it does not follow, an error).
// Opening it may still fail.
std::optional<std::int64_t> RegularFileLength(TextView path);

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

  bool IsOpen() const;

  // The length in bytes that the open file reports.
  std::int64_t Length() const { return length_; }

  // Reads the next bytes of the file, at most `capacity`, to `buffer`.
  // `count` is the number read, 0 at the end of the file.
  FileFailure Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& count);

  void Close();

 private:
#if defined(_WIN32)
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int descriptor_ = -1;
#endif
  std::int64_t length_ = 0;
};

}  // namespace corvanta
