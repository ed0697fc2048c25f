// One digest as the client makes it, and many of them made on worker
// threads and handed back in the order of their inputs.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "command_line.h"
#include "digest_client.h"
#include "module_digest_client.h"

namespace corvanta::cli {

enum class InputKind { Text, File, StandardInput };

// One input to digest.
struct DigestInput {
  const Argument* argument = nullptr;  // the TEXT or FILE; unused for standard input
  InputKind kind = InputKind::Text;
};

// What became of one input.
struct DigestOutcome {
  bool made = false;
  std::string digest;  // the digest text, when made
  // Why there is no digest; `reasonNamesInput` when the reason belongs
  // with the input's name ("no such file"), not when a call failed
  // ("error 6: Overflow").
  std::string reason;
  bool reasonNamesInput = false;
  // Why there is no digest when making it failed in the client itself:
  // "out of memory". A constant, set without allocating; `reason` is
  // empty then, and the message names the input unless it is a TEXT.
  const char* fixedReason = nullptr;
  // RegisterA to RegisterD after the digest, when asked for and read.
  std::array<std::string, 4> registers;
  std::string registersError;  // why they could not be read
};

// What is made of each input: the digest text of MD5, followed by its
// registers when `readRegisters`; or, when `standard`, the 32-digit digest
// of the class Digest, of a TEXT's bytes in `encoding`.
struct DigestRequest {
  bool readRegisters = false;
  bool standard = false;
  TextView encoding;
};

// MD5 of a text, Md5_File of a file, or MD5Init, MD5Update in pieces and
// MD5Final on standard input; then the registers if asked for. With
// `standard`, DigestStandardOne (standard_digest_work.h).
DigestOutcome DigestOne(DigestClient& client, const DigestInput& input, const DigestRequest& request);

// The text of a call's failure: "error 6: Overflow".
std::string CallErrorText(const CallStatus& status);

// Digests every input and calls finish(index, outcome) for each, in input
// order, on the calling thread. No exception leaves a worker thread: each
// input that a worker could not digest gets its outcome with the reason. With `jobs` above 1 the files are digested
// on up to `jobs` worker threads, each with an object of its own from the
// class object (on Windows each in an apartment of its own); standard
// input is always read by the calling thread with `client`, when its turn
// comes.
void DigestInOrder(std::span<const DigestInput> inputs, unsigned jobs, const DigestRequest& request,
                   const ModuleClassObject& classObject, DigestClient& client,
                   const std::function<void(std::size_t, const DigestOutcome&)>& finish);

}  // namespace corvanta::cli
