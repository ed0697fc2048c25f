// SPDX-License-Identifier: MIT
// The digest object: the whole state of one MD5 computation and the
// engine's members that work on it: the read-outs, the context and the
// word arithmetic. The one-call digests MD5 and Md5_File work on it from
// operations/ (string_digest.h, file_digest.h). The component shell
// presents it to clients as the class MD5 behind the interface _MD5.
//
// Failures are RuntimeError exceptions carrying error 6, 9 or 13. A member that
// fails leaves the fields as they stood at that point.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "component/runtime/checked_array.h"
#include "component/runtime/message_limits.h"
#include "component/runtime/short_text.h"
#include "component/runtime/variant_array.h"
#include "engine/block_layout.h"

namespace corvanta {

// An unsigned 32-bit quantity held in a signed 32-bit integer.
using Word = std::int32_t;

using RegisterText = ShortText<11>;
using DigestText = ShortText<16>;

class DigestObject {
 public:
  // --- Fields, all zero in a new object. ---
  std::array<Word, 4> Registers{};  // A, B, C, D
  std::int32_t TotalBytes = 0;
  std::array<std::uint8_t, kBlockBytes> BlockBuffer{};

  // --- Members of _MD5 that the engine holds, in interface order. ---
  RegisterText RegisterA() const;
  RegisterText RegisterB() const;
  RegisterText RegisterC() const;
  RegisterText RegisterD() const;
  DigestText GetValues() const;
  void MD5Init();
  void MD5Final();
  void MD5Update(const std::int32_t& InputLen, const ByteArray& InputBuffer);
  // The same for an array of variants that stands for a byte array: each
  // element becomes a byte when the copy reaches it (errors 6 and 13).
  void MD5Update(const std::int32_t& InputLen, const VariantArray& InputBuffer);
  static Word LongLeftRotate(Word& value, std::int32_t& Bits);

  // --- Operations of the class that the members call. ---
  void MD5Transform(const ByteArray& Block);
  static Word ToSignedWord(const double& v);

  // Runs `count` consecutive 64-byte blocks into the registers; the bulk
  // form of MD5Transform for bytes already known to be there (Md5_File
  // reads a file's blocks through it).
  void TransformBlocks(const std::uint8_t* blocks, std::size_t count);

 private:
  // MD5Update from either kind of array.
  template <typename Source>
  void UpdateFrom(const std::int32_t& InputLen, const Source& InputBuffer);

  // Copies `count` bytes of `source`, from position `first` on, into
  // BlockBuffer from `index` on, with the checks of the byte loop.
  template <typename Source>
  void CopyToBlock(const Source& source, std::int32_t first, std::int32_t index, std::int32_t count);

  // MD5Final for a TotalBytes of 0 to 268,435,455, where neither of its
  // MD5Update calls can fail: the padding and the length field written
  // straight into BlockBuffer.
  void FinishInBlockBuffer();
};

}  // namespace corvanta
