// SPDX-License-Identifier: MIT
// The file stream on POSIX systems: the path goes to the system as the
// bytes of the name that Utf16ToFileName makes of it, as in the file
// access, and the file is opened without waiting (O_NONBLOCK) and kept only
// when fstat finds a regular file, so that a FIFO or a device is refused
// before anything reads from it. A file longer than the first read-ahead is
// declared to be read in sequence.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "component/runtime/file_stream.h"

namespace corvanta {

namespace {

// Linux reads ahead 128 KiB of a file that is read from its start.
constexpr off_t kFirstReadAheadBytes = off_t{128} * 1024;

[[noreturn]] void RaiseOpenFailure(int error, TextView path) {
  switch (error) {
    case ENOENT:
      RaiseFileFailure(ErrorNumber::FileNotFound, path, "does not exist");
    case ENOTDIR:
      RaiseFileFailure(ErrorNumber::FileNotFound, path, "does not exist: a part of its folder is not a folder");
    case ENAMETOOLONG:
      RaiseFileFailure(ErrorNumber::FileNotFound, path, "names no file: the name is too long");
    case ELOOP:
      RaiseFileFailure(ErrorNumber::FileNotFound, path, "names no file: too many symbolic links");
    case EACCES:
    case EPERM:
      RaiseFileFailure(ErrorNumber::PermissionDenied, path, "may not be read: permission denied");
    case ENXIO:
    case ENODEV:
      RaiseFileFailure(ErrorNumber::PathFileAccessError, path, "is a device or socket, not a regular file");
    case EMFILE:
      RaiseFileFailure(ErrorNumber::TooManyFiles, path, "cannot be opened: this process has too many files open");
    case ENFILE:
      RaiseFileFailure(ErrorNumber::TooManyFiles, path, "cannot be opened: the system has too many files open");
    case ENOMEM:
      Raise(ErrorNumber::OutOfMemory);
    default:
      RaiseFileFailure(ErrorNumber::PathFileAccessError, path,
                       std::string("cannot be opened: ") + std::strerror(error));
  }
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) {
    return "is a directory, not a regular file";
  }
  if (S_ISFIFO(mode)) {
    return "is a pipe, not a regular file";
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return "is a device, not a regular file";
  }
  if (S_ISSOCK(mode)) {
    return "is a socket, not a regular file";
  }
  return "is not a regular file";
}

}  // namespace

FileStream::FileStream(TextView path) : path_(path) {
  RaiseUnlessNamesAFile(path);
  std::string name;
  if (!Utf16ToFileName(path, name)) {
    RaiseFileFailure(ErrorNumber::FileNotFound, path,
                     "names no file: it holds a lone surrogate that stands for no byte");
  }
  int descriptor = -1;
  do {
    descriptor = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    RaiseOpenFailure(errno, path);
  }
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) {
    const int error = errno;
    ::close(descriptor);
    RaiseOpenFailure(error, path);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(descriptor);
    RaiseFileFailure(ErrorNumber::PathFileAccessError, path, KindOf(info.st_mode));
  }
  // A file within the system's first read-ahead is read in one go whatever
  // the advice: only a longer one is worth the call.
  if (info.st_size > kFirstReadAheadBytes) {
    (void)::posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  descriptor_ = descriptor;
}

FileStream::~FileStream() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
}

std::size_t FileStream::Read(std::span<std::uint8_t> buffer) {
  ssize_t got = -1;
  do {
    got = ::read(descriptor_, buffer.data(), buffer.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    const int error = errno;
    RaiseFileFailure(ErrorNumber::DeviceIoError, path_,
                     "could not be read after " + std::to_string(read_) + " bytes: " + std::strerror(error));
  }
  read_ += static_cast<std::uint64_t>(got);
  return static_cast<std::size_t>(got);
}

}  // namespace corvanta
