#include "file_problem.h"

#include "component/runtime/file_access.h"

namespace corvanta::cli {

namespace {

constexpr std::int64_t kLongestFile = 268435455;

}  // namespace

const char* DescribeFileProblem(TextView path) {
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
  return file.Length() > kLongestFile ? "larger than 268,435,455 bytes" : "read error";
}

}  // namespace corvanta::cli
