// SPDX-License-Identifier: MIT
#include "engine/standard_md5.h"

#include <algorithm>
#include <cstring>

#include "engine/compression.h"
#include "engine/md5_padding.h"

namespace corvanta {

namespace {

constexpr auto kBlock = static_cast<std::size_t>(kBlockBytes);

}  // namespace

void StandardMd5::Reset() {
  state_ = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
  total_ = 0;
}

void StandardMd5::Update(std::span<const std::uint8_t> bytes) {
  // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
  if (bytes.empty()) {
    return;
  }
  // The fill of block_ is not stored but derived from total_, so it must be read before the new
  // size is added: after 70 bytes, 6 are held.
  const auto held = static_cast<std::size_t>(total_ % kBlock);
  total_ += bytes.size();
  const std::uint8_t* next = bytes.data();
  std::size_t left = bytes.size();
  if (held != 0) {
    const std::size_t taken = std::min(left, kBlock - held);
    std::memcpy(block_.data() + held, next, taken);
    next += taken;
    left -= taken;
    // Still short of a block: the bytes wait in block_. With 60 held and 10 arriving, 4 complete
    // the block and 6 go on below.
    if (held + taken < kBlock) {
      return;
    }
    CompressBlocks(state_.data(), block_.data(), 1);
  }
  // Whole blocks go through the compression straight from the caller's bytes.
  const std::size_t whole = WholeBlockBytes(left);
  if (whole != 0) {
    CompressBlocks(state_.data(), next, whole / kBlock);
  }
  // Here block_ holds nothing pending, so the tail, under 64 bytes, starts at its front.
  if (left != whole) {
    std::memcpy(block_.data(), next + whole, left - whole);
  }
}

Md5Bytes StandardMd5::Finish() {
  std::array<std::uint8_t, kBlockBytes> next;
  const auto held = static_cast<std::size_t>(total_ % kBlock);
  const std::size_t blocks = PadLastBlocks(block_, next, held, total_);
  CompressBlocks(state_.data(), block_.data(), 1);
  if (blocks == 2) {
    CompressBlocks(state_.data(), next.data(), 1);
  }
  Md5Bytes digest{};
  for (std::size_t word = 0; word < 4; ++word) {
    for (std::size_t i = 0; i < 4; ++i) {
      // Lowest byte first: 0x67452301 gives 01 23 45 67.
      digest[4 * word + i] = static_cast<std::uint8_t>(state_[word] >> (8 * i));
    }
  }
  Reset();
  return digest;
}

Md5Bytes StandardDigestOf(std::span<const std::uint8_t> bytes) {
  StandardMd5 context;
  context.Update(bytes);
  return context.Finish();
}

}  // namespace corvanta
