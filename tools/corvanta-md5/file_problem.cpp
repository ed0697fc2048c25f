#include "file_problem.h"

#include "engine/message_limits.h"
#include "messages.h"

namespace corvanta::cli {

const char* FileFailureText(FileFailure failure) {
  switch (failure) {
    case FileFailure::None:
      break;
    case FileFailure::NoSuchFile:
      return "no such file";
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
  // It opens: then it is too long, or reading it failed.
  return file.Length() > kLongestMessage ? TooLongText() : "read error";
}

}  // namespace corvanta::cli
