// SPDX-License-Identifier: MIT
// MD5Transform runs one 64-byte block into the registers, and
// TransformBlocks any number of consecutive blocks.
#include "component/runtime/runtime_error.h"
#include "engine/compression.h"
#include "engine/digest_object.h"

namespace corvanta {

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
