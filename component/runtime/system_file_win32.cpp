// SPDX-License-Identifier: MIT
// The system's files on Windows: paths are UTF-16 there and go to the
// system as they are, opened as every caller's path is
// (kCallerPathOpenFlags).
#include <string>

#include "component/runtime/caller_path_open_win32.h"
#include "component/runtime/system_file.h"

namespace corvanta {

namespace {

// The one map from the Win32 error of an open, or of the query of what the
// open file is, to both reports. `name` is the path that was opened.
FileOpenError ErrorOfOpen(DWORD error, const std::wstring& name) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return {FileFailure::NoSuchFile, ErrorNumber::FileNotFound, "does not exist"};
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return {FileFailure::NoSuchFile, ErrorNumber::FileNotFound, "does not exist: its folder or drive is not there"};
    case ERROR_BAD_NET_NAME:
      return {FileFailure::OpenFailed, ErrorNumber::FileNotFound, "does not exist: its folder or drive is not there"};
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return {FileFailure::NoSuchFile, ErrorNumber::FileNotFound, "names no file: the name is not valid"};
    case ERROR_DIRECTORY:
      return {FileFailure::OpenFailed, ErrorNumber::FileNotFound, "names no file: the name is not valid"};
    case ERROR_FILENAME_EXCED_RANGE:
      return {FileFailure::NameTooLong, ErrorNumber::FileNotFound, "names no file: the name is too long"};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return {FileFailure::OpenFailed, ErrorNumber::PermissionDenied,
              "may not be read: another program holds it open and shares no reading"};
    case ERROR_ACCESS_DENIED: {
      // A directory cannot be opened as a file and reports access denied.
      const DWORD attributes = GetFileAttributesW(name.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {FileFailure::NotRegularFile, ErrorNumber::PathFileAccessError, "is a directory, not a regular file"};
      }
      return {FileFailure::PermissionDenied, ErrorNumber::PermissionDenied, "may not be read: access is denied"};
    }
    case ERROR_PIPE_BUSY:
      return {FileFailure::OpenFailed, ErrorNumber::PathFileAccessError, "is a pipe, not a regular file"};
    case ERROR_TOO_MANY_OPEN_FILES:
      return {FileFailure::OpenFailed, ErrorNumber::TooManyFiles,
              "cannot be opened: this process has too many files open"};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return {FileFailure::OpenFailed, ErrorNumber::OutOfMemory, ""};
    default:
      return {FileFailure::OpenFailed, ErrorNumber::PathFileAccessError, "cannot be opened: " + SystemMessage(error)};
  }
}

}  // namespace

std::string SystemMessage(SystemErrorCode code) {
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text, sizeof text, nullptr);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) {
    message = "system error " + std::to_string(code);
  }
  return message;
}

std::optional<std::int64_t> RegularFileLength(TextView path) {
  if (NamesNoFile(path)) {
    return std::nullopt;
  }
  const std::wstring name(path.begin(), path.end());
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  // A reparse point reports its own attributes, not those of its target.
  if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) !=
      0) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
}

std::optional<FileOpenError> SystemFile::Open(TextView path, FileOpening how) {
  Close();
  if (std::optional<FileOpenError> error = ErrorOfPathNamingNoFile(path)) {
    return error;
  }
  name_.assign(path.begin(), path.end());
  const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | (how.shareDeletion ? FILE_SHARE_DELETE : 0);
  HANDLE handle =
      CreateFileW(name_.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, kCallerPathOpenFlags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return ErrorOfOpen(GetLastError(), name_);
  }
  handle_ = handle;
  return std::nullopt;
}

bool SystemFile::IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

std::optional<FileOpenError> SystemFile::Learn(Facts& facts) const {
  // Consoles, pipes and devices such as NUL open like files but are not.
  switch (GetFileType(handle_)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      facts = {FileKind::Pipe, 0};
      return std::nullopt;
    case FILE_TYPE_CHAR:
      facts = {FileKind::DeviceOrConsole, 0};
      return std::nullopt;
    default:
      facts = {FileKind::Other, 0};
      return std::nullopt;
  }
  // The standard information is the cheapest query that tells a directory
  // and gives the length: GetFileInformationByHandle also asks for the
  // volume's serial number, which costs several times as much (under Wine
  // most of a small file's time).
  FILE_STANDARD_INFO info{};
  if (!GetFileInformationByHandleEx(handle_, FileStandardInfo, &info, sizeof info)) {
    return ErrorOfOpen(GetLastError(), name_);
  }
  facts = {info.Directory ? FileKind::Directory : FileKind::Regular,
           info.Directory ? std::int64_t{0} : info.EndOfFile.QuadPart};
  return std::nullopt;
}

void SystemFile::ExpectSequentialReads(std::int64_t /*length*/) const {
  // The open said so already (FILE_FLAG_SEQUENTIAL_SCAN).
}

std::optional<SystemErrorCode> SystemFile::Read(std::span<std::uint8_t> buffer, std::size_t& count) const {
  count = 0;
  if (handle_ == INVALID_HANDLE_VALUE) {
    return SystemErrorCode{ERROR_INVALID_HANDLE};
  }
  // One ReadFile call takes a 32-bit count.
  const DWORD wanted = buffer.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(buffer.size());
  DWORD got = 0;
  if (!ReadFile(handle_, buffer.data(), wanted, &got, nullptr)) {
    // The end of the file, or of a pipe whose writer has closed it.
    const DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) {
      return std::nullopt;
    }
    return SystemErrorCode{error};
  }
  count = got;
  return std::nullopt;
}

void SystemFile::Close() {
  if (handle_ != INVALID_HANDLE_VALUE) {
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
}

}  // namespace corvanta
