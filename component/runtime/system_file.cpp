// SPDX-License-Identifier: MIT
// What both systems share of their files: the failure of a path that can
// name no file at all, and the reasons given for what is not a regular file.
#include "component/runtime/system_file.h"

namespace corvanta {

std::optional<FileOpenError> ErrorOfPathNamingNoFile(TextView path) {
  if (path.empty()) {
    return FileOpenError{FileFailure::NoSuchFile, ErrorNumber::FileNotFound, "names no file: the path is empty"};
  }
  if (NamesNoFile(path)) {
    return FileOpenError{FileFailure::NoSuchFile, ErrorNumber::FileNotFound,
                         "names no file: the path holds a NUL character"};
  }
  return std::nullopt;
}

std::string_view NotRegularFileReason(FileKind kind) {
  switch (kind) {
    case FileKind::Directory:
      return "is a directory, not a regular file";
    case FileKind::Pipe:
      return "is a pipe, not a regular file";
    case FileKind::Device:
      return "is a device, not a regular file";
    case FileKind::DeviceOrConsole:
      return "is a device or console, not a regular file";
    case FileKind::Socket:
      return "is a socket, not a regular file";
    default:
      return "is not a regular file";
  }
}

}  // namespace corvanta
