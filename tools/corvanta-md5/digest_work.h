// SPDX-License-Identifier: MIT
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

// Stream: a FILE that is not a regular file (a pipe, a FIFO, a device) or
// is not there, which only a request with `streamRefused` has: it is read
// as md5sum reads it, on its own.
enum class InputKind { Text, File, StandardInput, Stream };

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
  bool missing = false;  // the input does not exist (md5sum's --ignore-missing)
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
  // With `standard`, as md5sum reads: what HashFile refuses (a pipe, a
  // FIFO, a device) is read and fed to Update, and each failure is the
  // system's own, in its words ("No such file or directory").
  bool streamRefused = false;
};

// The kind of a FILE named in a list or on md5sum's command line: "-" is
// standard input; with `streamRefused` a FILE that is not a regular file
// is a Stream.
InputKind NamedFileKind(const Argument& file, const DigestRequest& request);

// MD5 of a text, Md5_File of a file, or MD5Init, MD5Update in pieces and
// MD5Final on standard input; then the registers if asked for. With
// `standard`, DigestStandardOne (standard_digest_work.h).
DigestOutcome DigestOne(DigestClient& client, const DigestInput& input, const DigestRequest& request);

// The text of a call's failure: "error 6: Overflow".
std::string CallErrorText(const CallStatus& status);

// The class MD5's digest text from the 32 digits of the standard digest:
// bytes 8 to 11, then bytes 0 to 3, as uppercase digits, made in the
// standard digest's own text.
std::string ClassDigestText(std::string standard);

// RegisterA to RegisterD from the 32 digits of the standard digest: words
// A to D, each lowest byte first, as signed decimal texts.
std::array<std::string, 4> RegistersOfStandardDigest(const std::string& standard);

// The files `files` (each of kind File) through one call of HashFiles,
// their outcomes in `outcomes` as DigestOne gives them one by one: through
// Md5_File the same digest text and registers, the refusal of a file over
// 268,435,455 bytes and for a file without a digest the same reason; with
// `standard`, HashFile's digest, and for a file that HashFiles gives Null
// for what HashFile on it says. A batch of one, and one whose call fails,
// go through DigestOne. Nothing is thrown.
void DigestFileBatch(DigestClient& client, std::span<const DigestInput> files, const DigestRequest& request,
                     std::span<DigestOutcome> outcomes) noexcept;

// Digests every input and calls finish(index, outcome) for each, in input
// order, on the calling thread. Files that follow one another are digested
// in batches through DigestFileBatch. No exception leaves a worker thread:
// each input that a worker could not digest gets its outcome with the
// reason. With `jobs` above 1 the files are digested on up to `jobs` worker
// threads, each taking the next batch of inputs (a share of those left
// that shrinks as they run out, so that the threads end together, but
// never fewer than an equal part of all, up to the widest path's lanes)
// and each with an object of its own from
// the class object once it has a batch (on Windows each in an apartment of
// its own); standard input is always read by the calling thread with
// `client`, when its turn comes.
void DigestInOrder(std::span<const DigestInput> inputs, unsigned jobs, const DigestRequest& request,
                   const ModuleClassObject& classObject, DigestClient& client,
                   const std::function<void(std::size_t, const DigestOutcome&)>& finish);

}  // namespace corvanta::cli
