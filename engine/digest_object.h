// The digest object: the whole state of one MD5 computation and every
// member of the class that works on it.
//
// The class of the component is called MD5 and has a member called MD5;
// C++ cannot name a member like its class, so the class is DigestObject
// here and every member keeps its own name. The component shell presents
// it to clients as the class MD5 behind the interface _MD5.
//
// Where each member lives:
//   read-outs (RegisterA-D, WordToHex, GetValues)  engine/readouts.cpp
//   word arithmetic (AddWords, AddWords4,
//     ToSignedWord, LongLeftRotate)                engine/word_arithmetic.cpp
//   MD5Transform, DecodeBlock                      engine/block_transform.cpp
//   FF, GG, HH, II (the round steps)               engine/compression.h
//   MD5Init, MD5Update, MD5Final                   engine/context.cpp
//   MD5, StringToAnsiBytes                         operations/string_digest.cpp
//   Md5_File                                       operations/file_digest.cpp
//
// Failures are RuntimeError exceptions carrying error 6, 9 or 13. A member that
// fails leaves the fields as they stood at that point.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "component/runtime/ansi_text.h"
#include "component/runtime/checked_array.h"
#include "component/runtime/short_text.h"
#include "component/runtime/variant_array.h"
#include "engine/block_layout.h"
#include "engine/message_limits.h"

namespace corvanta {

// An unsigned 32-bit quantity held in a signed 32-bit integer.
using Word = std::int32_t;

using RegisterText = ShortText<11>;
using WordHexText = ShortText<8>;
using DigestText = ShortText<16>;

class DigestObject {
 public:
  // --- Fields, all zero in a new object. ---
  std::array<Word, 4> Registers{};  // A, B, C, D
  std::int32_t TotalBytes = 0;
  std::array<std::uint8_t, kBlockBytes> BlockBuffer{};

  // --- Members of _MD5, in interface order. ---
  RegisterText RegisterA() const;
  RegisterText RegisterB() const;
  RegisterText RegisterC() const;
  RegisterText RegisterD() const;
  DigestText MD5(TextView SourceString);
  // Never fails: the empty text when no digest could be made.
  DigestText Md5_File(TextView InFile);
  DigestText GetValues() const;
  void MD5Init();
  void MD5Final();
  void MD5Update(const std::int32_t& InputLen, const ByteArray& InputBuffer);
  // The same for an array of variants that stands for a byte array: each
  // element becomes a byte when the copy reaches it (errors 6 and 13).
  void MD5Update(const std::int32_t& InputLen, const VariantArray& InputBuffer);
  static Word LongLeftRotate(Word& value, std::int32_t& Bits);

  // --- Private operations of the class that the members call. ---
  static AnsiText StringToAnsiBytes(TextView InputString);
  void MD5Transform(const ByteArray& Block);
  static Word ToSignedWord(const double& v);

  // --- Private operations of the class that the fast paths bypass. ---
  // The members decode blocks, add words and write hexadecimal digits in
  // bulk (TransformBlocks, the compression, GetValues) rather than through
  // these. Each keeps the name, checks and results of the class's own
  // operation, so that the bulk forms can be held to them, as the engine's
  // tests do.
  static WordHexText WordToHex(const Word& word);
  static void DecodeBlock(const std::int16_t& Length, LocalArray<Word, 17>& Words, const ByteArray& Bytes);
  static Word AddWords(const Word& a, const Word& b);
  static Word AddWords4(const Word& a, const Word& b, const Word& c, const Word& d);

 private:
  // Runs `count` consecutive 64-byte blocks into the registers; the bulk
  // form of MD5Transform for bytes already known to be there.
  void TransformBlocks(const std::uint8_t* blocks, std::size_t count);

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
