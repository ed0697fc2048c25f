// MD5Transform runs one 64-byte block into the registers; DecodeBlock turns
// bytes into words, lowest byte first.
#include "component/runtime/checked_arithmetic.h"
#include "engine/compression.h"
#include "engine/digest_object.h"

namespace corvanta {

void DigestObject::DecodeBlock(const std::int16_t& Length, LocalArray<Word, 17>& Words, const ByteArray& Bytes) {
  const std::int16_t last = NarrowToInteger(Length - 1);
  if (last < 0) {
    return;
  }
  std::int16_t j = 0;
  for (std::int32_t i = 0; i <= last; i = NarrowToInteger(i + 4)) {
    const double b0 = Bytes.At(i);
    const double b1 = Bytes.At(NarrowToInteger(i + 1));
    const double b2 = Bytes.At(NarrowToInteger(i + 2));
    const double b3 = Bytes.At(NarrowToInteger(i + 3));
    Words.At(j) = ToSignedWord(b0 + 256.0 * b1 + 65536.0 * b2 + 16777216.0 * b3);
    j = NarrowToInteger(j + 1);
  }
}

void DigestObject::MD5Transform(const ByteArray& Block) {
  // Decoding reads the indices 0 to 63 before any step runs, so a block
  // that lacks one fails here with the registers untouched.
  if (Block.AvailableFrom(0) < kBlockBytes) {
    Raise(ErrorNumber::SubscriptOutOfRange);
  }
  TransformBlocks(Block.Address(0), 1);
}

void DigestObject::TransformBlocks(const std::uint8_t* blocks, std::size_t count) {
  // The compression works on the registers' unsigned patterns in place: a
  // signed integer may be read and written through its unsigned type. A
  // copy in a local array would be read back with one wide load across
  // four narrow stores, which waits for the stores to reach the cache.
  static_assert(sizeof(Word) == sizeof(std::uint32_t));
  CompressBlocks(reinterpret_cast<std::uint32_t*>(Registers.data()), blocks, count);
}

}  // namespace corvanta
