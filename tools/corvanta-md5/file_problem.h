// SPDX-License-Identifier: MIT
// Why a file has no digest, from a look of the client's own at it: the
// digest object only answers with the empty text.
#pragma once

#include <string>

#include "component/runtime/file_access.h"
#include "component/runtime/short_text.h"

namespace corvanta::cli {

// Why the component made no digest of a file: "no such file", "name too
// long", "not a regular file", "permission denied", "cannot be opened",
// "larger than 268,435,455 bytes", "read error", or, when the file opens
// and reads to its end within the limit, that the component made none.
// The file is opened and read again to find out.
std::string DescribeFileProblem(TextView path);

// The words for a failure to open or read a file: "no such file" ...
const char* FileFailureText(FileFailure failure);

}  // namespace corvanta::cli
