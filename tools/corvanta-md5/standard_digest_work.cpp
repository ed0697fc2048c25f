// SPDX-License-Identifier: MIT
#include "standard_digest_work.h"

#include <cerrno>
#include <memory>

#include "component/runtime/file_access.h"
#include "digest_lists/system_stream.h"
#include "file_problem.h"
#include "messages.h"
#include "standard_input.h"

namespace corvanta::cli {

namespace {

// The pieces in which standard input is read and fed to Update.
constexpr std::size_t kPieceBytes = std::size_t{256} * 1024;

// The numbers of HashFile's failures that belong to the file itself.
constexpr std::int32_t kFileNotFound = 53;
constexpr std::int32_t kDeviceIoError = 57;
constexpr std::int32_t kPermissionDenied = 70;
constexpr std::int32_t kPathFileAccessError = 75;
constexpr std::int32_t kOutOfMemory = 7;

void Fail(DigestOutcome& outcome, std::string reason, bool namesInput) {
  outcome.made = false;
  outcome.reason = std::move(reason);
  outcome.reasonNamesInput = namesInput;
}

void DigestText(DigestClient& client, const DigestInput& input, TextView encoding, DigestOutcome& outcome) {
  const CallStatus status = client.HashText(input.argument->text, encoding, outcome.digest);
  if (status.Failed()) {
    Fail(outcome, CallErrorText(status), false);
    return;
  }
  outcome.made = true;
}

void DigestFile(DigestClient& client, const DigestInput& input, DigestOutcome& outcome) {
  const CallStatus status = client.HashFile(input.argument->text, outcome.digest);
  if (!status.Failed()) {
    outcome.made = true;
    return;
  }
  // The four file numbers lead to a second look at the file for its reason; other failures keep
  // the text of the call.
  switch (status.number) {
    case kFileNotFound:
    case kDeviceIoError:
    case kPermissionDenied:
    case kPathFileAccessError:
      Fail(outcome, StandardFileFailureText(input.argument->text, status.number), true);
      break;
    case kOutOfMemory:
      Fail(outcome, kOutOfMemoryText, true);
      break;
    default:
      Fail(outcome, CallErrorText(status), true);
  }
}

// Reset, then Update with each piece that `read` gives, then Finish: any
// length. read(buffer, count) returns 0, or the system's error number when
// it fails; `count` 0 at the end. A failure to read is told in the
// system's words with `systemWords`, otherwise as "read error".
template <typename Read>
void FeedPieces(DigestClient& client, DigestOutcome& outcome, bool systemWords, Read&& read) {
  CallStatus status = client.Reset();
  const auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(kPieceBytes);
  while (!status.Failed()) {
    std::size_t count = 0;
    const int error = read(piece.get(), count);
    if (error != 0) {
      Fail(outcome, systemWords ? lists::SystemErrorText(error) : std::string("read error"), true);
      return;
    }
    if (count == 0) {
      break;
    }
    status = client.Update({piece.get(), count});
  }
  if (!status.Failed()) {
    status = client.Finish(outcome.digest);
  }
  if (status.Failed()) {
    Fail(outcome, CallErrorText(status), false);
    return;
  }
  outcome.made = true;
}

// A FILE that HashFile refused, opened and read as md5sum does.
void StreamFile(DigestClient& client, const DigestInput& input, DigestOutcome& outcome) {
  lists::SystemStream stream;
  const int error = stream.Open(input.argument->text);
  if (error != 0) {
    Fail(outcome, lists::SystemErrorText(error), true);
    outcome.missing = error == ENOENT;
    return;
  }
  FeedPieces(client, outcome, true,
             [&](std::uint8_t* buffer, std::size_t& count) { return stream.Read(buffer, kPieceBytes, count); });
}

// Standard input in pieces; a piece shorter than asked for is the last.
void DigestStandardInput(DigestClient& client, DigestOutcome& outcome, bool systemWords) {
  UseBinaryInput();
  bool ended = false;
  FeedPieces(client, outcome, systemWords, [&](std::uint8_t* buffer, std::size_t& count) {
    count = 0;
    if (ended) {
      return 0;
    }
    bool failed = false;
    errno = 0;
    count = ReadInput(buffer, kPieceBytes, failed);
    ended = count < kPieceBytes;
    return !failed ? 0 : errno != 0 ? errno : EIO;
  });
}

}  // namespace

const char* StandardFileFailureText(TextView path, std::int32_t number) {
  // Answered without opening the file, because a read error need not show when it is merely
  // opened.
  if (number == kDeviceIoError) {
    return FileFailureText(FileFailure::ReadError);
  }
  // One number can stand for several causes, so the file is opened again and a failure now gives
  // the precise one.
  ReadOnlyFile file;
  const FileFailure failure = file.Open(path);
  if (failure != FileFailure::None) {
    return FileFailureText(failure);
  }
  // It opens now: say what the component found when it tried.
  switch (number) {
    case kFileNotFound:
      return FileFailureText(FileFailure::NoSuchFile);
    case kPermissionDenied:
      return FileFailureText(FileFailure::PermissionDenied);
    // Of the numbers DigestFile passes, only 75 gets here, for a path that opens and yet was
    // refused.
    default:
      return FileFailureText(FileFailure::NotRegularFile);
  }
}

DigestOutcome DigestStandardOne(DigestClient& client, const DigestInput& input, TextView encoding, bool streamRefused) {
  DigestOutcome outcome;
  switch (input.kind) {
    case InputKind::StandardInput:
      DigestStandardInput(client, outcome, streamRefused);
      break;
    case InputKind::File:
      if (!streamRefused) {
        DigestFile(client, input, outcome);
      } else if (client.HashFile(input.argument->text, outcome.digest).Failed()) {
        // It changed since it was seen to be a regular file: read it as it is now.
        outcome = DigestOutcome();
        StreamFile(client, input, outcome);
      } else {
        outcome.made = true;
      }
      break;
    case InputKind::Stream:
      StreamFile(client, input, outcome);
      break;
    case InputKind::Text:
      DigestText(client, input, encoding.empty() ? TextView(kDefaultEncoding) : encoding, outcome);
      break;
  }
  return outcome;
}

}  // namespace corvanta::cli
