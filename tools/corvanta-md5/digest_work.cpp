// SPDX-License-Identifier: MIT
#include "digest_work.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "component/runtime/file_access.h"
#include "component/runtime/message_limits.h"
#include "digest_lists/system_stream.h"
#include "file_problem.h"
#include "messages.h"
#include "standard_digest_work.h"
#include "standard_input.h"
#include "worker_threads.h"

namespace corvanta::cli {

namespace {

constexpr auto kPieceBytes = static_cast<std::size_t>(kLargestPiece);

void Fail(DigestOutcome& outcome, const CallStatus& status) {
  outcome.made = false;
  outcome.reason = CallErrorText(status);
  outcome.reasonNamesInput = false;
}

// The outcome of a failure of the client's own, made without allocating.
void FailFixed(DigestOutcome& outcome, const char* reason) noexcept {
  outcome.made = false;
  outcome.fixedReason = reason;
}

void FailNamed(DigestOutcome& outcome, std::string reason) {
  outcome.made = false;
  outcome.reason = std::move(reason);
  outcome.reasonNamesInput = true;
}

// MD5Init, MD5Update in pieces that each call is sure to take, MD5Final.
void DigestStandardInput(DigestClient& client, DigestOutcome& outcome) {
  UseBinaryInput();
  CallStatus status = client.MD5Init();
  const auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(kPieceBytes);
  std::int64_t total = 0;
  while (!status.Failed()) {
    bool failed = false;
    const std::size_t count = ReadInput(piece.get(), kPieceBytes, failed);
    if (failed) {
      FailNamed(outcome, "read error");
      return;
    }
    if (count == 0) {
      break;
    }
    total += static_cast<std::int64_t>(count);
    if (total > kLongestMessage) {
      FailNamed(outcome, TooLongText());
      return;
    }
    status = client.MD5Update({piece.get(), count});
    if (count < kPieceBytes) {
      break;
    }
  }
  if (!status.Failed()) {
    status = client.MD5Final();
  }
  if (!status.Failed()) {
    status = client.GetValues(outcome.digest);
  }
  if (status.Failed()) {
    Fail(outcome, status);
    return;
  }
  outcome.made = true;
}

}  // namespace

InputKind NamedFileKind(const Argument& file, const DigestRequest& request) {
  if (file.shown == "-") {
    return InputKind::StandardInput;
  }
  return request.streamRefused && !lists::IsRegularFile(file.text) ? InputKind::Stream : InputKind::File;
}

std::string CallErrorText(const CallStatus& status) {
  return "error " + std::to_string(status.number) + ": " + status.description;
}

DigestOutcome DigestOne(DigestClient& client, const DigestInput& input, const DigestRequest& request) {
  if (request.standard) {
    return DigestStandardOne(client, input, request.encoding, request.streamRefused);
  }
  DigestOutcome outcome;
  switch (input.kind) {
    case InputKind::StandardInput:
      DigestStandardInput(client, outcome);
      break;
    case InputKind::File:
    case InputKind::Stream: {
      const CallStatus status = client.Md5_File(input.argument->text, outcome.digest);
      if (status.Failed()) {
        // The call itself failed (its text could not be made): name the file.
        FailNamed(outcome, CallErrorText(status));
      } else if (outcome.digest.empty()) {
        FailNamed(outcome, DescribeFileProblem(input.argument->text));
      } else {
        outcome.made = true;
      }
      break;
    }
    case InputKind::Text: {
      const CallStatus status = client.MD5(input.argument->text, outcome.digest);
      if (status.Failed()) {
        Fail(outcome, status);
      } else {
        outcome.made = true;
      }
      break;
    }
  }
  if (outcome.made && request.readRegisters) {
    const CallStatus status = client.Registers(outcome.registers);
    if (status.Failed()) {
      outcome.registersError = CallErrorText(status);
    }
  }
  return outcome;
}

namespace {

// DigestOne, with a failure of the client itself (memory running out)
// turned into the outcome's fixedReason: nothing is thrown.
DigestOutcome DigestOneCaught(DigestClient& client, const DigestInput& input, const DigestRequest& request) noexcept {
  DigestOutcome outcome;
  try {
    outcome = DigestOne(client, input, request);
  } catch (const std::bad_alloc&) {
    outcome = DigestOutcome();
    FailFixed(outcome, kOutOfMemoryText);
  } catch (const std::exception&) {
    outcome = DigestOutcome();
    FailFixed(outcome, kUnexpectedErrorText);
  }
  return outcome;
}

}  // namespace

std::string ClassDigestText(std::string standard) {
  // Digits 16 to 23, then 0 to 7, in place of the 32.
  char first[8];
  std::copy_n(standard.begin(), 8, first);
  std::copy_n(standard.begin() + 16, 8, standard.begin());
  std::copy_n(first, 8, standard.begin() + 8);
  standard.resize(16);
  for (char& c : standard) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return standard;
}

std::array<std::string, 4> RegistersOfStandardDigest(const std::string& standard) {
  std::array<std::string, 4> registers;
  for (std::size_t w = 0; w < registers.size(); ++w) {
    std::uint32_t word = 0;
    for (std::size_t byte = 0; byte < 4; ++byte) {
      const auto value = static_cast<std::uint32_t>(std::stoul(standard.substr(8 * w + 2 * byte, 2), nullptr, 16));
      word |= value << (8 * byte);
    }
    registers[w] = std::to_string(static_cast<std::int32_t>(word));
  }
  return registers;
}

namespace {

bool IsStandardDigest(const std::string& text) {
  if (text.size() != 32) {
    return false;
  }
  // A digit's value from '0' is below 10, a letter's, in lower case, from
  // 'a' below 6; any other byte wraps around to a larger number. Without a
  // branch a character, whose way a digest's digits would leave to chance.
  bool digits = true;
  for (const char c : text) {
    const auto byte = static_cast<unsigned>(static_cast<unsigned char>(c));
    digits &= (byte - '0' < 10U) | ((byte | 0x20U) - 'a' < 6U);
  }
  return digits;
}

// Whether Md5_File takes the file by its length; when not, the outcome
// says why, as DigestOne says it. The length of a regular file comes from
// its name, so that the file is opened once, by HashFiles; a file that
// then does not open gets the same reason from HashFiles' Null.
bool WithinClassLimit(TextView path, DigestOutcome& outcome) {
  if (const std::optional<std::int64_t> length = RegularFileLength(path)) {
    if (*length <= kLongestMessage) {
      return true;
    }
  } else {
    ReadOnlyFile file;
    if (file.Open(path) == FileFailure::None && file.Length() <= kLongestMessage) {
      return true;
    }
  }
  FailNamed(outcome, DescribeFileProblem(path));
  return false;
}

// The digests of the batch's files: for MD5's, through HashFilesUpTo with
// MD5's limit, so that each file is opened once and its length comes from
// that open; with a module whose Digest has no HashFilesUpTo, the files
// within the limit by their names, through HashFiles.
CallStatus BatchDigests(DigestClient& client, std::span<const DigestInput> files, const DigestRequest& request,
                        std::span<DigestOutcome> outcomes, std::vector<std::size_t>& taken,
                        std::vector<TextView>& paths, std::vector<std::string>& digests) {
  taken.reserve(files.size());
  paths.reserve(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    outcomes[i] = DigestOutcome();
    taken.push_back(i);
    paths.emplace_back(files[i].argument->text);
  }
  if (request.standard) {
    // The standard digest takes files of any size.
    return client.HashFiles(paths, digests);
  }
  CallStatus status = client.HashFilesUpTo(paths, static_cast<std::uint64_t>(kLongestMessage), digests);
  if (status.number != 438) {
    return status;
  }
  taken.clear();
  paths.clear();
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (WithinClassLimit(files[i].argument->text, outcomes[i])) {
      taken.push_back(i);
      paths.emplace_back(files[i].argument->text);
    }
  }
  if (paths.empty()) {
    digests.clear();
    return {};
  }
  return client.HashFiles(paths, digests);
}

void DigestFileBatchOrThrow(DigestClient& client, std::span<const DigestInput> files, const DigestRequest& request,
                            std::span<DigestOutcome> outcomes) {
  std::vector<std::size_t> taken;  // the files that go to HashFiles
  std::vector<TextView> paths;
  std::vector<std::string> digests;
  const CallStatus status = BatchDigests(client, files, request, outcomes, taken, paths, digests);
  if (taken.empty()) {
    return;
  }
  if (status.Failed() || digests.size() != paths.size()) {
    // Without HashFiles (a module without the class Digest, say, or memory
    // for all the files at once), each file on its own as before.
    for (const std::size_t i : taken) {
      outcomes[i] = DigestOneCaught(client, files[i], request);
    }
    return;
  }
  for (std::size_t k = 0; k < taken.size(); ++k) {
    DigestOutcome& outcome = outcomes[taken[k]];
    std::string& digest = digests[k];
    if (request.standard) {
      // HashFile on a file that HashFiles gives Null for raises why.
      if (IsStandardDigest(digest)) {
        outcome.digest = std::move(digest);
        outcome.made = true;
      } else {
        outcome = DigestOneCaught(client, files[taken[k]], request);
      }
      continue;
    }
    if (!IsStandardDigest(digest)) {
      FailNamed(outcome, DescribeFileProblem(paths[k]));
      continue;
    }
    if (request.readRegisters) {
      outcome.registers = RegistersOfStandardDigest(digest);
    }
    outcome.digest = ClassDigestText(std::move(digest));
    outcome.made = true;
  }
}

}  // namespace

void DigestFileBatch(DigestClient& client, std::span<const DigestInput> files, const DigestRequest& request,
                     std::span<DigestOutcome> outcomes) noexcept {
  if (files.size() == 1) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      outcomes[i] = DigestOneCaught(client, files[i], request);
    }
    return;
  }
  try {
    DigestFileBatchOrThrow(client, files, request, outcomes);
  } catch (const std::bad_alloc&) {
    for (DigestOutcome& outcome : outcomes) {
      outcome = DigestOutcome();
      FailFixed(outcome, kOutOfMemoryText);
    }
  } catch (const std::exception&) {
    for (DigestOutcome& outcome : outcomes) {
      outcome = DigestOutcome();
      FailFixed(outcome, kUnexpectedErrorText);
    }
  }
}

namespace {

// The most files in one batch: enough that the lanes stay full between
// the files, few enough that the paths and results stay small.
constexpr std::size_t kMostFilesInBatch = 1024;
// The most files that one thread's batch holds open: one a lane of the
// widest path, AVX-512's 32; and some for the process's own.
constexpr std::size_t kMostFilesOpenInABatch = 32;
constexpr std::size_t kDescriptorsOfTheProcess = 16;

// The equal part of `count` inputs on `threads` threads that starts at
// `position` when the parts lie one after another: the first count %
// threads parts one input longer, so that every thread has one.
std::size_t EqualPartAt(std::size_t position, std::size_t count, unsigned threads) {
  const std::size_t least = count / threads;
  return position < (count % threads) * (least + 1) ? least + 1 : std::max<std::size_t>(least, 1);
}

// Digests inputs[first, end) in order: each run of files that follow one
// another as one batch, anything else through DigestOne; standard input
// is skipped when `skipStandardInput`. Calls done(i) for each input digested.
template <typename Done>
void DigestRange(DigestClient& client, std::span<const DigestInput> inputs, std::size_t first, std::size_t end,
                 const DigestRequest& request, std::span<DigestOutcome> outcomes, bool skipStandardInput, Done&& done) {
  std::size_t i = first;
  while (i < end) {
    if (inputs[i].kind != InputKind::File) {
      if (inputs[i].kind != InputKind::StandardInput || !skipStandardInput) {
        outcomes[i] = DigestOneCaught(client, inputs[i], request);
        done(i);
      }
      ++i;
      continue;
    }
    std::size_t last = i;
    while (last < end && inputs[last].kind == InputKind::File && last - i < kMostFilesInBatch) {
      ++last;
    }
    DigestFileBatch(client, inputs.subspan(i, last - i), request, outcomes.subspan(i, last - i));
    for (; i < last; ++i) {
      done(i);
    }
  }
}

}  // namespace

void DigestInOrder(std::span<const DigestInput> inputs, unsigned jobs, const DigestRequest& request,
                   const ModuleClassObject& classObject, DigestClient& client,
                   const std::function<void(std::size_t, const DigestOutcome&)>& finish) {
  std::size_t parallel = 0;
  for (const DigestInput& input : inputs) {
    parallel += input.kind == InputKind::StandardInput ? 0 : 1;
  }
  const auto threads = static_cast<unsigned>(std::min<std::size_t>(jobs, parallel));
  if (threads <= 1) {
    // A batch's worth of outcomes at a time, however long the list.
    std::vector<DigestOutcome> outcomes(std::min(inputs.size(), kMostFilesInBatch));
    for (std::size_t base = 0; base < inputs.size(); base += outcomes.size()) {
      const auto part = inputs.subspan(base, std::min(outcomes.size(), inputs.size() - base));
      DigestRange(client, part, 0, part.size(), request, outcomes, false, [&](std::size_t i) {
        finish(base + i, outcomes[i]);
        outcomes[i] = DigestOutcome();
      });
    }
    return;
  }
  std::vector<DigestOutcome> outcomes(inputs.size());
  Completions completions(inputs.size());
  std::atomic<std::size_t> next{0};
  ReserveDescriptors(threads * kMostFilesOpenInABatch + kDescriptorsOfTheProcess);
  {
    // Everything that this body calls either cannot throw or is caught in
    // it, so that every input gets its outcome and nothing leaves the thread.
    const WorkerThreads workers(threads, [&](unsigned) noexcept {
      const ThreadApartment apartment;
      std::string error;
      std::unique_ptr<ModuleDigestClient> own;
      const char* noObject = nullptr;
      bool made = false;  // a thread that finds nothing left makes no object
      for (;;) {
        // A share of what is left, so that the threads run out together,
        // but no less than an equal part of all the files, up to the
        // widest path's lanes: on 2 threads, 64 files go 32 and 32, not
        // 32, 16, 8 and 8 that would leave three quarters of AVX-512's
        // lanes idle in the later batches; and on 15, 5 files to each of
        // 4 threads and 4 to each of 11, where a batch's few busy lanes
        // run in one group of the path's lanes, each faster than in full
        // lanes, and every core reads files.
        const std::size_t seen = next.load();
        const std::size_t left = seen < inputs.size() ? inputs.size() - seen : 0;
        const std::size_t fewest = std::min(kMostFilesOpenInABatch, EqualPartAt(seen, inputs.size(), threads));
        const std::size_t share = std::clamp<std::size_t>((left + threads - 1) / threads, fewest, kMostFilesInBatch);
        const std::size_t first = next.fetch_add(share);
        if (first >= inputs.size()) {
          break;
        }
        const std::size_t end = std::min(inputs.size(), first + share);
        if (!made) {
          made = true;
          try {
            own = classObject.NewObject(error);
          } catch (const std::bad_alloc&) {
            noObject = kOutOfMemoryText;
          } catch (const std::exception&) {
            noObject = kUnexpectedErrorText;
          }
        }
        const auto mark = [&](std::size_t i) { completions.MarkDone(i); };
        if (own != nullptr) {
          DigestRange(*own, inputs, first, end, request, outcomes, true, mark);
          continue;
        }
        for (std::size_t i = first; i < end; ++i) {
          if (inputs[i].kind == InputKind::StandardInput) {
            continue;
          }
          if (noObject != nullptr) {
            FailFixed(outcomes[i], noObject);
          } else {
            try {
              outcomes[i].reason = error;
            } catch (const std::bad_alloc&) {
              FailFixed(outcomes[i], kOutOfMemoryText);
            }
          }
          completions.MarkDone(i);
        }
      }
    });
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      if (inputs[i].kind == InputKind::StandardInput) {
        outcomes[i] = DigestOneCaught(client, inputs[i], request);
      } else {
        completions.WaitFor(i);
      }
      finish(i, outcomes[i]);
      outcomes[i] = DigestOutcome();
    }
  }
}

}  // namespace corvanta::cli
