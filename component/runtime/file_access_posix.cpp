// SPDX-License-Identifier: MIT
// File access on POSIX systems: a path is bytes on this side, turned into
// them by Utf16ToFileName.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "file_access.h"
#include "utf8_text.h"

namespace corvanta {

namespace {

FileFailure FailureOfOpen(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileFailure::NoSuchFile;
    case ENAMETOOLONG:
      return FileFailure::NameTooLong;
    case EACCES:
    case EPERM:
      return FileFailure::PermissionDenied;
    case EISDIR:
    case ENXIO:
    case ENODEV:
      return FileFailure::NotRegularFile;
    default:
      return FileFailure::OpenFailed;
  }
}

// The descriptor of `path` opened for reading with `flags` added, and its
// status; -1 with the failure when it does not open.
int OpenForReading(TextView path, int flags, struct stat& info, FileFailure& failure) {
  std::string name;
  // Only a UTF-16 text that FileNameToUtf16 could have made names a file here.
  if (NamesNoFile(path) || !Utf16ToFileName(path, name)) {
    failure = FileFailure::NoSuchFile;
    return -1;
  }
  int descriptor = -1;
  do {
    descriptor = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | flags);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    failure = FailureOfOpen(errno);
    return -1;
  }
  if (::fstat(descriptor, &info) != 0) {
    ::close(descriptor);
    failure = FileFailure::OpenFailed;
    return -1;
  }
  failure = FileFailure::None;
  return descriptor;
}

}  // namespace

std::optional<std::int64_t> RegularFileLength(TextView path) {
  std::string name;
  if (NamesNoFile(path) || !Utf16ToFileName(path, name)) {
    return std::nullopt;
  }
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return info.st_size;
}

FileFailure ReadOnlyFile::Open(TextView path) {
  Close();
  // O_NONBLOCK keeps the open of a pipe or device from waiting; it makes no
  // difference to the reads of a regular file, the only kind kept open.
  struct stat info {};
  FileFailure failure = FileFailure::None;
  const int descriptor = OpenForReading(path, O_NONBLOCK, info, failure);
  if (descriptor < 0) {
    return failure;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return FileFailure::NotRegularFile;
  }
  descriptor_ = descriptor;
  length_ = info.st_size;
  return FileFailure::None;
}

FileFailure ReadOnlyFile::OpenStream(TextView path) {
  Close();
  struct stat info {};
  FileFailure failure = FileFailure::None;
  const int descriptor = OpenForReading(path, 0, info, failure);
  if (descriptor < 0) {
    return failure;
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(descriptor);
    return FileFailure::NotRegularFile;
  }
  descriptor_ = descriptor;
  length_ = S_ISREG(info.st_mode) ? info.st_size : 0;
  return FileFailure::None;
}

bool ReadOnlyFile::IsOpen() const { return descriptor_ >= 0; }

FileFailure ReadOnlyFile::Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& count) {
  count = 0;
  if (descriptor_ < 0) {
    return FileFailure::ReadError;
  }
  ssize_t got = -1;
  do {
    got = ::read(descriptor_, buffer, capacity);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    return FileFailure::ReadError;
  }
  count = static_cast<std::size_t>(got);
  return FileFailure::None;
}

void ReadOnlyFile::Close() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  length_ = 0;
}

}  // namespace corvanta
