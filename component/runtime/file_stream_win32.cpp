// SPDX-License-Identifier: MIT
// The file stream on Windows: the path goes to the system as it is, opened
// as every caller's path is (kCallerPathOpenFlags), and the file is kept
// only when the system reports a disk file that is not a directory, so that
// a pipe, a console or a device is refused before anything reads from it.
#include <string>

#include "component/runtime/caller_path_open_win32.h"
#include "component/runtime/file_stream.h"

namespace corvanta {

namespace {

// The system's own message for `error`, in English where it has one.
std::string SystemMessage(DWORD error) {
  char text[256] = {};
  // With no insert arguments passed, IGNORE_INSERTS leaves placeholders such as %1 in the text.
  // The call returns 0 when it finds no message or the text does not fit, which leaves `message`
  // empty for the numeric fallback below.
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text, sizeof text, nullptr);
  std::string message(text, length);
  // System messages usually end in a full stop and a line break, so "Access is denied.\r\n"
  // becomes "Access is denied" and the description stays on one line.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) {
    message = "system error " + std::to_string(error);
  }
  return message;
}

[[noreturn]] void RaiseOpenFailure(DWORD error, TextView path, const std::wstring& name) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      RaiseFileFailure(ErrorNumber::FileNotFound, path, "does not exist");
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
      RaiseFileFailure(ErrorNumber::FileNotFound, path, "does not exist: its folder or drive is not there");
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      RaiseFileFailure(ErrorNumber::FileNotFound, path, "names no file: the name is not valid");
    case ERROR_FILENAME_EXCED_RANGE:
      RaiseFileFailure(ErrorNumber::FileNotFound, path, "names no file: the name is too long");
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      RaiseFileFailure(ErrorNumber::PermissionDenied, path,
                       "may not be read: another program holds it open and shares no reading");
    case ERROR_ACCESS_DENIED: {
      // A directory cannot be opened as a file and reports access denied.
      const DWORD attributes = GetFileAttributesW(name.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RaiseFileFailure(ErrorNumber::PathFileAccessError, path, "is a directory, not a regular file");
      }
      RaiseFileFailure(ErrorNumber::PermissionDenied, path, "may not be read: access is denied");
    }
    case ERROR_PIPE_BUSY:
      RaiseFileFailure(ErrorNumber::PathFileAccessError, path, "is a pipe, not a regular file");
    case ERROR_TOO_MANY_OPEN_FILES:
      RaiseFileFailure(ErrorNumber::TooManyFiles, path, "cannot be opened: this process has too many files open");
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      Raise(ErrorNumber::OutOfMemory);
    default:
      RaiseFileFailure(ErrorNumber::PathFileAccessError, path, "cannot be opened: " + SystemMessage(error));
  }
}

// Takes the result of GetFileType for a handle that is not a disk file; the default also covers a
// type the system cannot tell.
const char* KindOf(DWORD type) {
  switch (type) {
    case FILE_TYPE_PIPE:
      return "is a pipe, not a regular file";
    case FILE_TYPE_CHAR:
      return "is a device or console, not a regular file";
    default:
      return "is not a regular file";
  }
}

}  // namespace

FileStream::FileStream(TextView path) : path_(path) {
  RaiseUnlessNamesAFile(path);
  const std::wstring name(path.begin(), path.end());
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, kCallerPathOpenFlags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    RaiseOpenFailure(GetLastError(), path, name);
  }
  const DWORD type = GetFileType(handle);
  if (type != FILE_TYPE_DISK) {
    CloseHandle(handle);
    RaiseFileFailure(ErrorNumber::PathFileAccessError, path, KindOf(type));
  }
  // The standard information is the cheapest query that tells a directory:
  // GetFileInformationByHandle also asks for the volume's serial number,
  // which costs several times as much (under Wine most of a small file's
  // time).
  FILE_STANDARD_INFO info{};
  if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    RaiseOpenFailure(error, path, name);
  }
  if (info.Directory) {
    CloseHandle(handle);
    RaiseFileFailure(ErrorNumber::PathFileAccessError, path, "is a directory, not a regular file");
  }
  handle_ = handle;
}

FileStream::~FileStream() {
  if (handle_ != INVALID_HANDLE_VALUE) {
    CloseHandle(handle_);
  }
}

// A count below the buffer's size does not mean the end of the file: a 3 GiB buffer gets at most 1
// GiB (0x40000000 bytes) from one call. Callers go on until 0, and need a buffer that is not
// empty, as an empty one also gives 0.
std::size_t FileStream::Read(std::span<std::uint8_t> buffer) {
  // One ReadFile call takes a 32-bit count.
  const DWORD wanted = buffer.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(buffer.size());
  DWORD got = 0;
  if (!ReadFile(handle_, buffer.data(), wanted, &got, nullptr)) {
    const DWORD error = GetLastError();
    // A synchronous read at the end normally succeeds with `got` 0; this error is given the same
    // meaning.
    if (error == ERROR_HANDLE_EOF) {
      return 0;
    }
    RaiseFileFailure(ErrorNumber::DeviceIoError, path_,
                     "could not be read after " + std::to_string(read_) + " bytes: " + SystemMessage(error));
  }
  // Only successful reads count, so the number in a failure's description is how many bytes
  // arrived before it.
  read_ += got;
  return got;
}

}  // namespace corvanta
