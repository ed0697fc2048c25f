// SPDX-License-Identifier: MIT
// The system's files on POSIX systems: a path is bytes on this side, the
// ones that Utf16ToFileName makes of the caller's UTF-16 text, and every
// call that a signal may interrupt is made again.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "component/runtime/system_file.h"
#include "component/runtime/utf8_text.h"

namespace corvanta {

namespace {

// Linux reads ahead 128 KiB of a file that is read from its start.
constexpr off_t kFirstReadAheadBytes = off_t{128} * 1024;

// The one map from errno, after an open or an fstat, to both reports.
FileOpenError ErrorOfOpen(int error) {
  switch (error) {
    case ENOENT:
      return {FileFailure::NoSuchFile, ErrorNumber::FileNotFound, "does not exist"};
    case ENOTDIR:
      return {FileFailure::NoSuchFile, ErrorNumber::FileNotFound,
              "does not exist: a part of its folder is not a folder"};
    case ENAMETOOLONG:
      return {FileFailure::NameTooLong, ErrorNumber::FileNotFound, "names no file: the name is too long"};
    case ELOOP:
      return {FileFailure::OpenFailed, ErrorNumber::FileNotFound, "names no file: too many symbolic links"};
    case EACCES:
    case EPERM:
      return {FileFailure::PermissionDenied, ErrorNumber::PermissionDenied, "may not be read: permission denied"};
    case EISDIR:
      return {FileFailure::NotRegularFile, ErrorNumber::PathFileAccessError,
              "cannot be opened: " + SystemMessage(static_cast<SystemErrorCode>(error))};
    case ENXIO:
    case ENODEV:
      return {FileFailure::NotRegularFile, ErrorNumber::PathFileAccessError,
              "is a device or socket, not a regular file"};
    case EMFILE:
      return {FileFailure::OpenFailed, ErrorNumber::TooManyFiles,
              "cannot be opened: this process has too many files open"};
    case ENFILE:
      return {FileFailure::OpenFailed, ErrorNumber::TooManyFiles,
              "cannot be opened: the system has too many files open"};
    case ENOMEM:
      return {FileFailure::OpenFailed, ErrorNumber::OutOfMemory, ""};
    default:
      return {FileFailure::OpenFailed, ErrorNumber::PathFileAccessError,
              "cannot be opened: " + SystemMessage(static_cast<SystemErrorCode>(error))};
  }
}

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) {
    return FileKind::Regular;
  }
  if (S_ISDIR(mode)) {
    return FileKind::Directory;
  }
  if (S_ISFIFO(mode)) {
    return FileKind::Pipe;
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return FileKind::Device;
  }
  if (S_ISSOCK(mode)) {
    return FileKind::Socket;
  }
  return FileKind::Other;
}

// The name of a path on this system: for a short path of ASCII, as most
// are, in a buffer of its own, with nothing to allocate; for any other, the
// bytes that Utf16ToFileName makes of it.
class SystemName {
 public:
  SystemName() = default;
  SystemName(const SystemName&) = delete;
  SystemName& operator=(const SystemName&) = delete;

  // Makes the name of `path`, or says why it names no file.
  std::optional<FileOpenError> Make(TextView path) {
    if (std::optional<FileOpenError> error = ErrorOfPathNamingNoFile(path)) {
      return error;
    }
    if (path.size() < sizeof ascii_) {
      std::size_t i = 0;
      while (i < path.size() && static_cast<std::uint16_t>(path[i]) < 0x80) {
        ascii_[i] = static_cast<char>(path[i]);
        ++i;
      }
      if (i == path.size()) {
        ascii_[i] = 0;
        name_ = ascii_;
        return std::nullopt;
      }
    }
    // Only a UTF-16 text that FileNameToUtf16 could have made names a file here.
    if (!Utf16ToFileName(path, other_)) {
      return FileOpenError{FileFailure::NoSuchFile, ErrorNumber::FileNotFound,
                           "names no file: it holds a lone surrogate that stands for no byte"};
    }
    name_ = other_.c_str();
    return std::nullopt;
  }

  const char* Name() const { return name_; }

 private:
  char ascii_[256];
  std::string other_;
  const char* name_ = "";
};

}  // namespace

std::string SystemMessage(SystemErrorCode code) { return std::strerror(static_cast<int>(code)); }

std::optional<std::int64_t> RegularFileLength(TextView path) {
  SystemName name;
  if (name.Make(path)) {
    return std::nullopt;
  }
  struct stat info {};
  if (::stat(name.Name(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return info.st_size;
}

std::optional<FileOpenError> SystemFile::Open(TextView path, FileOpening how) {
  Close();
  SystemName name;
  if (std::optional<FileOpenError> error = name.Make(path)) {
    return error;
  }
  // O_NONBLOCK keeps the open of a pipe or device from waiting; it makes no
  // difference to the reads of a regular file.
  const int flags = O_RDONLY | O_NOCTTY | O_CLOEXEC | (how.waitForWriter ? 0 : O_NONBLOCK);
  int descriptor = -1;
  do {
    descriptor = ::open(name.Name(), flags);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    return ErrorOfOpen(errno);
  }
  descriptor_ = descriptor;
  return std::nullopt;
}

bool SystemFile::IsOpen() const { return descriptor_ >= 0; }

std::optional<FileOpenError> SystemFile::Learn(Facts& facts) const {
  struct stat info {};
  if (::fstat(descriptor_, &info) != 0) {
    return ErrorOfOpen(errno);
  }
  facts.kind = KindOf(info.st_mode);
  facts.length = facts.kind == FileKind::Regular ? info.st_size : 0;
  return std::nullopt;
}

void SystemFile::ExpectSequentialReads(std::int64_t length) const {
  // A file within the system's first read-ahead is read in one go whatever
  // the advice: only a longer one is worth the call.
  if (length > kFirstReadAheadBytes) {
    (void)::posix_fadvise(descriptor_, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
}

std::optional<SystemErrorCode> SystemFile::Read(std::span<std::uint8_t> buffer, std::size_t& count) const {
  count = 0;
  if (descriptor_ < 0) {
    return SystemErrorCode{EBADF};
  }
  ssize_t got = -1;
  do {
    got = ::read(descriptor_, buffer.data(), buffer.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    return static_cast<SystemErrorCode>(errno);
  }
  count = static_cast<std::size_t>(got);
  return std::nullopt;
}

void SystemFile::Close() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
}

}  // namespace corvanta
