// SPDX-License-Identifier: MIT
// The file stream over the system's files: each failure raised with the
// error number and the reason that the one map of the system's errors
// gives it.
#include "component/runtime/file_stream.h"

#include <string>

namespace corvanta {

Utf16Text FileFailureDescription(ErrorNumber number, TextView path, std::string_view reason) {
  const std::string_view title = RuntimeError::DescriptionOf(number);
  Utf16Text text;
  // The 5 covers the colon, the two spaces and the two quotes added below; each unit of the path
  // and each byte of the reason adds exactly one unit.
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
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended where char is
    // signed: 0xE9 becomes 0x00E9, not 0xFFE9.
    text += static_cast<OLECHAR>(static_cast<unsigned char>(c));
  }
  return text;
}

void RaiseFileFailure(ErrorNumber number, TextView path, std::string_view reason) {
  Raise(number, FileFailureDescription(number, path, reason));
}

namespace {

[[noreturn]] void RaiseOpenError(const FileOpenError& error, TextView path) {
  // Without a reason the error keeps the number's own description, and the path is not named.
  if (error.reason.empty()) {
    Raise(error.number);
  }
  RaiseFileFailure(error.number, path, error.reason);
}

}  // namespace

// path_ views the copy, not the argument, so ownPath_ has to stay declared before path_.
FileStream::FileStream(TextView path) : ownPath_(path), path_(ownPath_) { Open(); }

FileStream::FileStream(KeptPath path) : path_(path.path) { Open(); }

void FileStream::Open() {
  if (const std::optional<FileOpenError> error = file_.Open(path_, FileOpening{.shareDeletion = true})) {
    RaiseOpenError(*error, path_);
  }
  SystemFile::Facts facts;
  if (const std::optional<FileOpenError> error = file_.Learn(facts)) {
    RaiseOpenError(*error, path_);
  }
  if (facts.kind != FileKind::Regular) {
    RaiseFileFailure(ErrorNumber::PathFileAccessError, path_, NotRegularFileReason(facts.kind));
  }
  file_.ExpectSequentialReads(facts.length);
  length_ = static_cast<std::uint64_t>(facts.length);
}

std::size_t FileStream::Read(std::span<std::uint8_t> buffer) {
  if (ended_) {
    return 0;
  }
  std::size_t count = 0;
  if (const std::optional<SystemErrorCode> code = file_.Read(buffer, count)) {
    // read_ grows only after a successful read, so the message counts the bytes delivered before
    // this one.
    RaiseFileFailure(ErrorNumber::DeviceIoError, path_,
                     "could not be read after " + std::to_string(read_) + " bytes: " + SystemMessage(*code));
  }
  read_ += count;
  // With a length of 10,000 and a 4,096-byte buffer, the third read gives 1,808 and sets this; at
  // 8,192 the second read fills the buffer, so a third must return 0.
  ended_ = count < buffer.size() && read_ == length_;
  return count;
}

}  // namespace corvanta
