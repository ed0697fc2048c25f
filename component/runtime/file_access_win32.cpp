// SPDX-License-Identifier: MIT
// File access on Windows: paths are UTF-16 there and go to the system as
// they are, opened as every caller's path is (kCallerPathOpenFlags).
#include <string>

#include "caller_path_open_win32.h"
#include "file_access.h"

namespace corvanta {

namespace {

FileFailure FailureOfOpen(DWORD error, const std::wstring& name) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      return FileFailure::NoSuchFile;
    case ERROR_FILENAME_EXCED_RANGE:
      return FileFailure::NameTooLong;
    case ERROR_ACCESS_DENIED: {
      // A directory cannot be opened as a file and reports access denied.
      const DWORD attributes = GetFileAttributesW(name.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return FileFailure::NotRegularFile;
      }
      return FileFailure::PermissionDenied;
    }
    default:
      return FileFailure::OpenFailed;
  }
}

// The handle of `path` opened for reading, or INVALID_HANDLE_VALUE with the
// failure.
HANDLE OpenForReading(TextView path, FileFailure& failure) {
  if (NamesNoFile(path)) {
    failure = FileFailure::NoSuchFile;
    return INVALID_HANDLE_VALUE;
  }
  const std::wstring name(path.begin(), path.end());
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              kCallerPathOpenFlags, nullptr);
  failure = handle == INVALID_HANDLE_VALUE ? FailureOfOpen(GetLastError(), name) : FileFailure::None;
  return handle;
}

}  // namespace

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

FileFailure ReadOnlyFile::Open(TextView path) {
  Close();
  FileFailure failure = FileFailure::None;
  HANDLE handle = OpenForReading(path, failure);
  if (handle == INVALID_HANDLE_VALUE) {
    return failure;
  }
  // Consoles, pipes and devices such as NUL open like files but are not.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return FileFailure::NotRegularFile;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    return FileFailure::OpenFailed;
  }
  handle_ = handle;
  length_ = size.QuadPart;
  return FileFailure::None;
}

FileFailure ReadOnlyFile::OpenStream(TextView path) {
  Close();
  // A directory does not open as a file at all.
  FileFailure failure = FileFailure::None;
  HANDLE handle = OpenForReading(path, failure);
  if (handle == INVALID_HANDLE_VALUE) {
    return failure;
  }
  LARGE_INTEGER size{};
  if (GetFileType(handle) == FILE_TYPE_DISK && !GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    return FileFailure::OpenFailed;
  }
  handle_ = handle;
  length_ = size.QuadPart;
  return FileFailure::None;
}

bool ReadOnlyFile::IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

FileFailure ReadOnlyFile::Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& count) {
  count = 0;
  if (handle_ == INVALID_HANDLE_VALUE) {
    return FileFailure::ReadError;
  }
  // One ReadFile call takes a 32-bit count.
  const DWORD wanted = capacity > 0x40000000u ? 0x40000000u : static_cast<DWORD>(capacity);
  DWORD got = 0;
  if (!ReadFile(handle_, buffer, wanted, &got, nullptr)) {
    // A pipe whose writer has closed it ends there.
    if (GetLastError() == ERROR_BROKEN_PIPE) {
      return FileFailure::None;
    }
    return FileFailure::ReadError;
  }
  count = got;
  return FileFailure::None;
}

void ReadOnlyFile::Close() {
  if (handle_ != INVALID_HANDLE_VALUE) {
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  length_ = 0;
}

}  // namespace corvanta
