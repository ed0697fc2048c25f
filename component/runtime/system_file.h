// SPDX-License-Identifier: MIT
// The one layer over the system's files that the file access (ReadOnlyFile)
// and the file stream (FileStream) both stand on: a caller's path opened
// for reading only, what the open file is and how long, its reads, and the
// one map from the system's error codes (errno, or the Win32 error) to what
// each of the two reports of a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "component/platform/platform.h"
#include "component/runtime/runtime_error.h"
#include "component/runtime/short_text.h"

namespace corvanta {

// Why a file could not be opened or read, as the file access reports it;
// None when it could.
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

// The system's code of a failure: errno, or the Win32 error.
using SystemErrorCode = std::uint32_t;

// The system's own message for `code`, in English on Windows where it has
// one, without a final full stop.
std::string SystemMessage(SystemErrorCode code);

// A failure to open a file or to learn what it is, as both reports give
// it: the file access's FileFailure, and the file stream's error number
// with the reason that follows the path in its description (empty when the
// number's own description is all, as when memory ran out).
struct FileOpenError {
  FileFailure failure;
  ErrorNumber number;
  std::string reason;
};

// Why `path` can name no file (it is empty or holds a NUL); nothing when
// it may name one.
std::optional<FileOpenError> ErrorOfPathNamingNoFile(TextView path);

// What an open file is. Windows tells a console from a device such as NUL
// by neither's type: both are DeviceOrConsole there.
enum class FileKind { Regular, Directory, Pipe, Device, DeviceOrConsole, Socket, Other };

// The reason given for a file of `kind` that is not a regular file, as in
// "is a pipe, not a regular file".
std::string_view NotRegularFileReason(FileKind kind);

// The length of the regular file at `path`, from its name alone, without
// opening it; nothing when the system does not say it is a regular file
// (missing, a directory, a device, a link it does not follow, an error).
// Opening it may still fail.
std::optional<std::int64_t> RegularFileLength(TextView path);

// How a path is opened, where the file access and the file stream differ.
struct FileOpening {
  // POSIX: the open of a FIFO waits for its writer (no O_NONBLOCK).
  bool waitForWriter = false;
  // Windows: other programs may also delete or rename the file while it
  // is open (FILE_SHARE_DELETE).
  bool shareDeletion = false;
};

// A file of the system opened for reading only from its first byte on;
// closed when it goes.
class SystemFile {
 public:
  SystemFile() = default;
  ~SystemFile() { Close(); }
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;

  // Opens the file at `path`; on Windows as every caller's path is
  // (kCallerPathOpenFlags). A path that names no file is not given to the
  // system at all.
  std::optional<FileOpenError> Open(TextView path, FileOpening how);

  bool IsOpen() const;

  // What the open file is, and its length when it is a regular file (0
  // for the others).
  struct Facts {
    FileKind kind = FileKind::Other;
    std::int64_t length = 0;
  };
  std::optional<FileOpenError> Learn(Facts& facts) const;

  // Tells the system that a regular file of `length` bytes is to be read
  // from its start to its end, where that helps its read-ahead.
  void ExpectSequentialReads(std::int64_t length) const;

  // Reads the next bytes, at most the buffer's size (on Windows at most
  // 1 GiB at once); `count` is the number read, 0 at the end of the file (or when a
  // pipe's writer has closed it). The system's code when the read fails.
  std::optional<SystemErrorCode> Read(std::span<std::uint8_t> buffer, std::size_t& count) const;

  void Close();

 private:
#if defined(_WIN32)
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::wstring name_;
#else
  int descriptor_ = -1;
#endif
};

}  // namespace corvanta
