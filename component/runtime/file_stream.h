// SPDX-License-Identifier: MIT
// A regular file opened for reading from its first byte to its end, for
// the digests of files of any size, over the system's files
// (system_file.h), which are opened without waiting and kept only when
// they are regular files, so that a FIFO, a pipe, a console or a device is
// refused before anything reads from it. Every failure is a runtime error whose
// description names the file and the reason:
//   53  the path names no file (missing, empty, holding a NUL, a folder of
//       the path missing, a name too long or one this system cannot write)
//   70  the system refuses to read it, or another program holds it open
//       and shares no reading
//   75  a directory, device, pipe, socket or anything else that is not a
//       regular file, found before a single byte is read, so that nothing
//       waits on it; or any other reason the system gives for not opening it
//   57  a read that failed part way
//   67  the process, or the system, has no more files to open: all that it
//       may have open at once are open
//    7  memory ran out
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "component/platform/platform.h"
#include "component/runtime/runtime_error.h"
#include "component/runtime/short_text.h"
#include "component/runtime/system_file.h"
#include "component/runtime/utf8_text.h"

namespace corvanta {

// A path that the caller keeps valid as long as the stream that it opens,
// which then describes its failures by it without a copy of its own.
struct KeptPath {
  TextView path;
};

class FileStream {
 public:
  // Opens the file at `path` for reading only; other programs may go on
  // reading, writing, renaming and deleting it.
  explicit FileStream(TextView path);
  explicit FileStream(KeptPath path);
  ~FileStream() = default;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Reads the next bytes of the file into `buffer`, as many as the system
  // gives at once (at most the buffer's size); 0 at the end of the file.
  // A read that gives fewer bytes than asked and ends where the file's
  // length at the open said it would is its end: the next one returns 0
  // without asking the system, which would only say so. Any other count
  // (a file that grew or shrank, a /proc or sysfs file whose length is no
  // guide) goes on to the read that returns 0.
  std::size_t Read(std::span<std::uint8_t> buffer);

  // The bytes read so far.
  std::uint64_t BytesRead() const { return read_; }

  // The file's length when it was opened, as the system gave it (0 for a
  // file such as those of /proc, whose length is no guide).
  std::uint64_t LengthAtOpen() const { return length_; }

  // The path as the caller gave it, for descriptions.
  TextView Path() const { return path_; }

 private:
  void Open();

  SystemFile file_;
  Utf16Text ownPath_;  // the copy of a path that the caller does not keep
  TextView path_;      // the path, in ownPath_ or the caller's
  std::uint64_t read_ = 0;
  std::uint64_t length_ = 0;  // the length that the system gave at the open
  bool ended_ = false;        // a short read ended at length_
};

// The description of a file's failure: the number's own description, the
// path in quotes and the reason, as in
//   File not found: "C:\data\a.bin" does not exist
Utf16Text FileFailureDescription(ErrorNumber number, TextView path, std::string_view reason);

// Raises error `number` with FileFailureDescription.
[[noreturn]] void RaiseFileFailure(ErrorNumber number, TextView path, std::string_view reason);

}  // namespace corvanta
