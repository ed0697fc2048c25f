// SPDX-License-Identifier: MIT
// What both systems share of their files: the failure of a path that can
// name no file at all.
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

}  // namespace corvanta
