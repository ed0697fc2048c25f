// SPDX-License-Identifier: MIT
// The context members: MD5Init, MD5Update and MD5Final.
//
// MD5Update counts positions in 16-bit integers, which is what bounds one
// call to 32,767 bytes. It copies a byte array's bytes into BlockBuffer with
// one copy per run and sends whole blocks straight through the
// compression; a call that fails stops at the first position that fails a
// check, with that check's error, and with the bytes before that position
// copied. An array of variants is converted and copied one
// element at a time.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "component/runtime/checked_arithmetic.h"
#include "component/runtime/message_limits.h"
#include "engine/block_layout.h"
#include "engine/digest_object.h"
#include "engine/md5_padding.h"

namespace corvanta {

namespace {

// Positions are 16-bit integers: one past the largest piece overflows.
constexpr std::int32_t kLargestPosition = kLargestPiece;

}  // namespace

void DigestObject::MD5Init() {
  // RFC 1321's start values 1,732,584,193, 4,023,233,417, 2,562,383,102 and
  // 271,733,878 as words: what ToSignedWord makes of them, formed when this
  // is compiled rather than on every call.
  constexpr auto AsWord = [](std::uint32_t value) { return static_cast<Word>(value); };
  TotalBytes = 0;
  Registers[0] = AsWord(1732584193u);
  Registers[1] = AsWord(4023233417u);
  Registers[2] = AsWord(2562383102u);
  Registers[3] = AsWord(271733878u);
}

namespace {

// The bytes at positions first to first + count - 1 of a source whose
// positions have been checked: a byte array's in one copy, an array of
// variants' one element at a time, each converted as it is reached. An
// element that fails to convert stops the copy with the bytes before it
// in place.
void CopyElements(std::uint8_t* to, const ByteArray& from, std::int64_t first, std::int64_t count) {
  std::memcpy(to, from.Address(first), static_cast<std::size_t>(count));
}

void CopyElements(std::uint8_t* to, const VariantArray& from, std::int64_t first, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    to[i] = from.ByteAt(first + i);
  }
}

}  // namespace

// Copies `count` elements of `source` from position `first` into
// BlockBuffer from `index`, as many as pass three checks: the position
// fits in 16 bits (past 32,767: error 6), the source holds it (error 9),
// and its place in BlockBuffer is within 0 to 63 (error 9). The elements
// before the first that fails are copied, in one copy for a byte array;
// an element of an array of variants that is no byte stops the copy with
// error 6 or 13.
template <typename Source>
void DigestObject::CopyToBlock(const Source& source, std::int32_t first, std::int32_t index, std::int32_t count) {
  const std::int64_t fitsInPosition = std::int64_t{kLargestPosition} + 1 - first;
  const std::int64_t inSource = source.AvailableFrom(first);
  const std::int64_t inBlock = index < 0 ? 0 : kBlockBytes - index;
  const std::int64_t copied = std::min({std::int64_t{count}, fitsInPosition, inSource, inBlock});
  if (copied > 0) {
    CopyElements(BlockBuffer.data() + index, source, first, copied);
  }
  if (copied < count) {
    Raise(copied == fitsInPosition ? ErrorNumber::Overflow : ErrorNumber::SubscriptOutOfRange);
  }
}

void DigestObject::MD5Update(const std::int32_t& InputLen, const ByteArray& InputBuffer) {
  UpdateFrom(InputLen, InputBuffer);
}

void DigestObject::MD5Update(const std::int32_t& InputLen, const VariantArray& InputBuffer) {
  UpdateFrom(InputLen, InputBuffer);
}

template <typename Source>
void DigestObject::UpdateFrom(const std::int32_t& InputLen, const Source& InputBuffer) {
  std::int32_t index = BlockIndex(TotalBytes);
  const std::int32_t partLen = kBlockBytes - index;
  TotalBytes = CheckedAdd(TotalBytes, InputLen);

  std::int32_t k = 0;
  if (InputLen >= partLen) {
    CopyToBlock(InputBuffer, 0, index, partLen);
    MD5Transform(ByteArray(BlockBuffer.data(), 0, kBlockBytes));

    k = partLen;
    const std::int16_t bound = NarrowToInteger(CheckedSub(InputLen, kBlockBytes));
    while (k <= bound) {
      if constexpr (std::is_same_v<Source, ByteArray>) {
        // The blocks from k on that are taken without any error, the step
        // to the next block included, go through the compression straight
        // from the caller's array; the last of them stays in BlockBuffer.
        const std::int64_t lastReadable =
            std::min<std::int64_t>(kLargestPosition, k + InputBuffer.AvailableFrom(k) - 1);
        const std::int64_t lastStart =
            std::min<std::int64_t>({bound, lastReadable - (kBlockBytes - 1), kLargestPosition - kBlockBytes});
        if (lastStart >= k) {
          const auto blocks = static_cast<std::size_t>((lastStart - k) / kBlockBytes + 1);
          TransformBlocks(InputBuffer.Address(k), blocks);
          k += static_cast<std::int32_t>(blocks) * kBlockBytes;
          std::memcpy(BlockBuffer.data(), InputBuffer.Address(k - kBlockBytes), kBlockBytes);
          continue;
        }
      }
      // This block fails part way, or the step after it overflows; or the
      // elements are variants, which go through BlockBuffer one block at a
      // time.
      CopyToBlock(InputBuffer, k, 0, kBlockBytes);
      MD5Transform(ByteArray(BlockBuffer.data(), 0, kBlockBytes));
      k = NarrowToInteger(k + kBlockBytes);
    }
    index = 0;
  }

  const std::int16_t last = NarrowToInteger(CheckedSub(CheckedSub(InputLen, k), 1));
  if (last >= 0) {
    CopyToBlock(InputBuffer, k, index, last + 1);
  }
}

// The same blocks, in the same order, as the two MD5Update calls of
// MD5Final: the byte 0x80 and zeros up to the length field, a block of its
// own first when fewer than 9 bytes are left in the one under way; then the
// bit count lowest byte first and four zero bytes. The bytes of the message
// before the padding stay as they are, and BlockBuffer ends holding the
// final block, as the calls leave it. (The bit count is below 2^31 here,
// so its 64-bit form is the same bytes.)
void DigestObject::FinishInBlockBuffer() {
  const std::int32_t index = BlockIndex(TotalBytes);
  std::array<std::uint8_t, kBlockBytes> next;
  const std::size_t blocks =
      PadLastBlocks(BlockBuffer, next, static_cast<std::size_t>(index), static_cast<std::uint64_t>(TotalBytes));
  TransformBlocks(BlockBuffer.data(), 1);
  if (blocks == 2) {
    BlockBuffer = next;
    TransformBlocks(BlockBuffer.data(), 1);
  }
  TotalBytes += PaddingLength(index) + 8;
}

void DigestObject::MD5Final() {
  if (TotalBytes >= 0 && TotalBytes <= kLongestMessage) {
    FinishInBlockBuffer();
    return;
  }
  // Any other count fails in the steps below: its bit count overflows, or
  // it is negative and the padding finds no place in BlockBuffer or the
  // bit count is refused by ToSignedWord.
  LocalArray<std::uint8_t, 73> paddingBlock;
  paddingBlock.At(0) = 0x80;

  const std::int32_t bitCount = CheckedMul(TotalBytes, 8);
  const std::int32_t padLen = PaddingLength(BlockIndex(TotalBytes));
  MD5Update(padLen, paddingBlock.View());

  const Word length = ToSignedWord(static_cast<double>(bitCount));
  paddingBlock.At(0) = static_cast<std::uint8_t>(length & 255);
  paddingBlock.At(1) = static_cast<std::uint8_t>((length / 256) & 255);
  paddingBlock.At(2) = static_cast<std::uint8_t>((length / 65536) & 255);
  paddingBlock.At(3) = static_cast<std::uint8_t>((length / 16777216) & 255);
  for (int i = 4; i < 8; ++i) {
    paddingBlock.At(i) = 0;
  }
  MD5Update(8, paddingBlock.View());
}

}  // namespace corvanta
