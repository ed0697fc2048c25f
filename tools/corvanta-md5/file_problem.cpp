// SPDX-License-Identifier: MIT
#include "file_problem.h"

#include "component/runtime/message_limits.h"
#include "messages.h"

namespace corvanta::cli {

const char* FileFailureText(FileFailure failure) {
  switch (failure) {
    case FileFailure::None:
      break;
    case FileFailure::NoSuchFile:
      return "no such file";
    case FileFailure::NameTooLong:
      return "name too long";
    case FileFailure::NotRegularFile:
      return "not a regular file";
    case FileFailure::PermissionDenied:
      return "permission denied";
    case FileFailure::OpenFailed:
      return "cannot be opened";
    case FileFailure::ReadError:
      return "read error";
  }
  return "read error";
}

std::string DescribeFileProblem(TextView path) {
  ReadOnlyFile file;
  const FileFailure failure = file.Open(path);
  if (failure != FileFailure::None) {
    return FileFailureText(failure);
  }
  if (file.Length() > kLongestMessage) {
    return TooLongText();
  }
  // It opens and reports a length that a digest takes, yet some files read
  // on past the length they report: read it to its end as the digest does.
  // The buffer is a multiple of 8 bytes, as some system files ask.
  std::uint8_t buffer[16384];
  std::int64_t total = 0;
  for (;;) {
    std::size_t count = 0;
    if (file.Read(buffer, sizeof buffer, count) != FileFailure::None) {
      return FileFailureText(FileFailure::ReadError);
    }
    if (count == 0) {
      break;
    }
    total += static_cast<std::int64_t>(count);
    if (total > kLongestMessage) {
      return TooLongText();
    }
  }
  // It reads to its end: the component could not make the digest, which
  // happens when it cannot have the memory it reads into.
  return "the component made no digest of it, though it reads (out of memory?)";
}

}  // namespace corvanta::cli
