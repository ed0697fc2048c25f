// SPDX-License-Identifier: MIT
// What both systems share of the file stream: the descriptions of its
// failures and the check of a path before it is opened.
#include "component/runtime/file_stream.h"

#include <string>

#include "component/runtime/file_access.h"

namespace corvanta {

Utf16Text FileFailureDescription(ErrorNumber number, TextView path, std::string_view reason) {
  const std::string_view title = RuntimeError::DescriptionOf(number);
  Utf16Text text;
  text.reserve(title.size() + path.size() + reason.size() + 5);
  text.append(title.begin(), title.end());
  text += OLECHAR{':'};
  text += OLECHAR{' '};
  text += OLECHAR{'"'};
  // A NUL would end the description where the caller reads it.
  for (const OLECHAR unit : path) {
    text += unit == OLECHAR{0} ? OLECHAR{0xFFFD} : unit;
  }
  text += OLECHAR{'"'};
  text += OLECHAR{' '};
  for (const char c : reason) {
    text += static_cast<OLECHAR>(static_cast<unsigned char>(c));
  }
  return text;
}

void RaiseFileFailure(ErrorNumber number, TextView path, std::string_view reason) {
  Raise(number, FileFailureDescription(number, path, reason));
}

void RaiseUnlessNamesAFile(TextView path) {
  if (path.empty()) {
    RaiseFileFailure(ErrorNumber::FileNotFound, path, "names no file: the path is empty");
  }
  if (NamesNoFile(path)) {
    RaiseFileFailure(ErrorNumber::FileNotFound, path, "names no file: the path holds a NUL character");
  }
}

}  // namespace corvanta
