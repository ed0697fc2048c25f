#include "digest_work.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "component/message_limits.h"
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

std::string CallErrorText(const CallStatus& status) {
  return "error " + std::to_string(status.number) + ": " + status.description;
}

DigestOutcome DigestOne(DigestClient& client, const DigestInput& input, const DigestRequest& request) {
  if (request.standard) {
    return DigestStandardOne(client, input, request.encoding);
  }
  DigestOutcome outcome;
  switch (input.kind) {
    case InputKind::StandardInput:
      DigestStandardInput(client, outcome);
      break;
    case InputKind::File: {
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

void DigestInOrder(std::span<const DigestInput> inputs, unsigned jobs, const DigestRequest& request,
                   const ModuleClassObject& classObject, DigestClient& client,
                   const std::function<void(std::size_t, const DigestOutcome&)>& finish) {
  std::size_t parallel = 0;
  for (const DigestInput& input : inputs) {
    parallel += input.kind == InputKind::StandardInput ? 0 : 1;
  }
  const auto threads = static_cast<unsigned>(std::min<std::size_t>(jobs, parallel));
  if (threads <= 1) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      finish(i, DigestOneCaught(client, inputs[i], request));
    }
    return;
  }
  std::vector<DigestOutcome> outcomes(inputs.size());
  Completions completions(inputs.size());
  std::atomic<std::size_t> next{0};
  {
    // Everything that this body calls either cannot throw or is caught in
    // it, so that every input gets its outcome and nothing leaves the thread.
    const WorkerThreads workers(threads, [&](unsigned) noexcept {
      const ThreadApartment apartment;
      std::string error;
      std::unique_ptr<ModuleDigestClient> own;
      const char* noObject = nullptr;
      try {
        own = classObject.NewObject(error);
      } catch (const std::bad_alloc&) {
        noObject = kOutOfMemoryText;
      } catch (const std::exception&) {
        noObject = kUnexpectedErrorText;
      }
      for (std::size_t i = next.fetch_add(1); i < inputs.size(); i = next.fetch_add(1)) {
        if (inputs[i].kind == InputKind::StandardInput) {
          continue;
        }
        if (own != nullptr) {
          outcomes[i] = DigestOneCaught(*own, inputs[i], request);
        } else if (noObject != nullptr) {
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
