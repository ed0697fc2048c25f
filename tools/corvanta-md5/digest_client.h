// SPDX-License-Identifier: MIT
// The calls that the client makes on one digest object. The client speaks
// to the object only through this interface; ModuleDigestClient makes the
// calls through the component's module and the interface of the object's
// class, _MD5 of MD5 or, with --standard, IDigest of Digest, by vtable or
// by name. An object answers the calls of its own class only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "component/runtime/short_text.h"

namespace corvanta::cli {

// The outcome of one call: number 0 on success, otherwise the number of the
// runtime error that the call failed with and its description.
struct CallStatus {
  std::int32_t number = 0;
  std::string description;

  bool Failed() const { return number != 0; }
};

class DigestClient {
 public:
  virtual ~DigestClient() = default;

  // MD5(SourceString): the digest text of `text`.
  virtual CallStatus MD5(TextView text, std::string& digest) = 0;
  // Md5_File(InFile): the digest text of the file, the empty text when
  // there is none.
  virtual CallStatus Md5_File(TextView path, std::string& digest) = 0;
  virtual CallStatus MD5Init() = 0;
  // MD5Update with InputLen the number of `bytes`.
  virtual CallStatus MD5Update(std::span<const std::uint8_t> bytes) = 0;
  virtual CallStatus MD5Final() = 0;
  virtual CallStatus GetValues(std::string& digest) = 0;
  // RegisterA to RegisterD.
  virtual CallStatus Registers(std::array<std::string, 4>& registers) = 0;

  // The class Digest: the 32-digit digests.
  // HashText(Text, Encoding).
  virtual CallStatus HashText(TextView text, TextView encoding, std::string& digest) = 0;
  // HashFile(Path).
  virtual CallStatus HashFile(TextView path, std::string& digest) = 0;
  virtual CallStatus Reset() = 0;
  // Update(Bytes) with a byte array of `bytes`.
  virtual CallStatus Update(std::span<const std::uint8_t> bytes) = 0;
  virtual CallStatus Finish(std::string& digest) = 0;
  // HashFiles(Paths), on the client's object of Digest, or on one that a
  // client of MD5 makes for it: for each path, in order, its 32 digits, or
  // the empty text where the result is Null.
  virtual CallStatus HashFiles(std::span<const TextView> paths, std::vector<std::string>& digests) = 0;
  // HashFilesUpTo(Paths, Longest) of IDigest2, in the same way: the empty
  // text also for a file of more than `longest` bytes. Error 438 when the
  // module's Digest has no such member.
  virtual CallStatus HashFilesUpTo(std::span<const TextView> paths, std::uint64_t longest,
                                   std::vector<std::string>& digests) = 0;
};

}  // namespace corvanta::cli
