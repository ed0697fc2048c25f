// File access on POSIX systems: paths are UTF-8 on this side.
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
    case ENAMETOOLONG:
      return FileFailure::NoSuchFile;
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

}  // namespace

FileFailure ReadOnlyFile::Open(TextView path) {
  Close();
  std::string name;
  // A lone surrogate has no UTF-8 form, so such a path names no file here.
  if (NamesNoFile(path) || !Utf16ToUtf8(path, name)) {
    return FileFailure::NoSuchFile;
  }
  // O_NONBLOCK keeps the open of a pipe or device from waiting; it makes no
  // difference to the reads of a regular file, the only kind kept open.
  int descriptor = -1;
  do {
    descriptor = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    return FailureOfOpen(errno);
  }
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) {
    ::close(descriptor);
    return FileFailure::OpenFailed;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return FileFailure::NotRegularFile;
  }
  descriptor_ = descriptor;
  length_ = info.st_size;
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
