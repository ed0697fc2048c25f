// SPDX-License-Identifier: MIT
// The file access over the system's files: each failure reported as the
// FileFailure that the one map of the system's errors gives it.
#include "component/runtime/file_access.h"

namespace corvanta {

FileFailure ReadOnlyFile::OpenAs(TextView path, FileOpening how, bool anyButDirectory) {
  Close();
  if (const std::optional<FileOpenError> error = file_.Open(path, how)) {
    return error->failure;
  }
  SystemFile::Facts facts;
  if (file_.Learn(facts)) {
    file_.Close();
    return FileFailure::OpenFailed;
  }
  const bool kept = anyButDirectory ? facts.kind != FileKind::Directory : facts.kind == FileKind::Regular;
  if (!kept) {
    file_.Close();
    return FileFailure::NotRegularFile;
  }
  length_ = facts.length;
  return FileFailure::None;
}

// The open of a pipe or device does not wait: only a regular file is kept.
FileFailure ReadOnlyFile::Open(TextView path) { return OpenAs(path, FileOpening{}, false); }

FileFailure ReadOnlyFile::OpenStream(TextView path) { return OpenAs(path, FileOpening{.waitForWriter = true}, true); }

FileFailure ReadOnlyFile::Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& count) {
  return file_.Read({buffer, capacity}, count) ? FileFailure::ReadError : FileFailure::None;
}

void ReadOnlyFile::Close() {
  file_.Close();
  length_ = 0;
}

}  // namespace corvanta
