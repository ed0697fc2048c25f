// Why a file has no digest, from a look of the client's own at it: the
// digest object only answers with the empty text.
#pragma once

#include <string>

#include "component/runtime/file_access.h"
#include "component/runtime/short_text.h"

namespace corvanta::cli {

// "no such file", "not a regular file", "permission denied", "larger than
// 268,435,455 bytes", "cannot be opened" or "read error", from one attempt
// to open the file.
std::string DescribeFileProblem(TextView path);

// The words for a failure to open or read a file: "no such file" ...
const char* FileFailureText(FileFailure failure);

}  // namespace corvanta::cli
