// SPDX-License-Identifier: MIT
#include "system_stream.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "component/runtime/utf8_text.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace corvanta::lists {

SystemStream::~SystemStream() {
  if (owned_) {
#if defined(_WIN32)
    _close(descriptor_);
#else
    close(descriptor_);
#endif
  }
}

int SystemStream::Open(TextView path) {
  // A path that holds a NUL names no file the system can be asked about.
  if (path.find(OLECHAR{0}) != TextView::npos) {
    return ENOENT;
  }
#if defined(_WIN32)
  const Utf16Text wide(path);
  descriptor_ = _wopen(reinterpret_cast<const wchar_t*>(wide.c_str()), _O_RDONLY | _O_BINARY);
#else
  std::string bytes;
  if (!Utf16ToFileName(path, bytes)) {
    return ENOENT;
  }
  do {
    descriptor_ = open(bytes.c_str(), O_RDONLY | O_CLOEXEC);
  } while (descriptor_ < 0 && errno == EINTR);
#endif
  if (descriptor_ < 0) {
    return errno;
  }
  owned_ = true;
  return 0;
}

void SystemStream::UseStandardInput() {
#if defined(_WIN32)
  _setmode(0, _O_BINARY);
#endif
  descriptor_ = 0;
  owned_ = false;
}

int SystemStream::Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& count) {
  count = 0;
#if defined(_WIN32)
  const int got = _read(descriptor_, buffer, static_cast<unsigned>(capacity));
#else
  ssize_t got = 0;
  do {
    got = read(descriptor_, buffer, capacity);
  } while (got < 0 && errno == EINTR);
#endif
  if (got < 0) {
    return errno;
  }
  count = static_cast<std::size_t>(got);
  return 0;
}

bool IsRegularFile(TextView path) {
  if (path.find(OLECHAR{0}) != TextView::npos) {
    return false;
  }
#if defined(_WIN32)
  const Utf16Text wide(path);
  struct _stat64 status {};
  return _wstat64(reinterpret_cast<const wchar_t*>(wide.c_str()), &status) == 0 && (status.st_mode & _S_IFREG) != 0;
#else
  std::string bytes;
  struct stat status {};
  return Utf16ToFileName(path, bytes) && stat(bytes.c_str(), &status) == 0 && S_ISREG(status.st_mode);
#endif
}

std::string SystemErrorText(int error) {
#if defined(_WIN32)
  return std::strerror(error);
#else
  char buffer[256];
  // The GNU form returns its text, which need not be in the buffer.
  return strerror_r(error, buffer, sizeof buffer);
#endif
}

}  // namespace corvanta::lists
