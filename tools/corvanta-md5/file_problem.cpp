#include "file_problem.h"

#include "component/runtime/file_access.h"
#include "engine/message_limits.h"
#include "messages.h"

namespace corvanta::cli {

std::string DescribeFileProblem(TextView path) {
  ReadOnlyFile file;
  switch (file.Open(path)) {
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
  // It opens: then it is too long, or reading it failed.
  return file.Length() > kLongestMessage ? TooLongText() : "read error";
}

}  // namespace corvanta::cli
