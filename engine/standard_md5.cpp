// SPDX-License-Identifier: MIT
#include "engine/standard_md5.h"

#include <algorithm>
#include <cstring>

#include "engine/compression.h"

namespace corvanta {

namespace {

constexpr auto kBlock = static_cast<std::size_t>(kBlockBytes);
constexpr auto kLengthField = static_cast<std::size_t>(kLengthFieldAt);

}  // namespace

void StandardMd5::Reset() {
  state_ = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
  total_ = 0;
}

void StandardMd5::Update(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    return;
  }
  const auto held = static_cast<std::size_t>(total_ % kBlock);
  total_ += bytes.size();
  const std::uint8_t* next = bytes.data();
  std::size_t left = bytes.size();
  if (held != 0) {
    const std::size_t taken = std::min(left, kBlock - held);
    std::memcpy(block_.data() + held, next, taken);
    next += taken;
    left -= taken;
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
  if (left != whole) {
    std::memcpy(block_.data(), next + whole, left - whole);
  }
}

Md5Bytes StandardMd5::Finish() {
  // 0x80, zeros up to the length field (a block of its own first when the
  // field no longer fits), then the bit count lowest byte first.
  const std::uint64_t bitCount = total_ * 8u;
  auto held = static_cast<std::size_t>(total_ % kBlock);
  block_[held++] = 0x80;
  if (held > kLengthField) {
    std::memset(block_.data() + held, 0, kBlock - held);
    CompressBlocks(state_.data(), block_.data(), 1);
    held = 0;
  }
  std::memset(block_.data() + held, 0, kLengthField - held);
  for (std::size_t i = 0; i < 8; ++i) {
    block_[kLengthField + i] = static_cast<std::uint8_t>(bitCount >> (8 * i));
  }
  CompressBlocks(state_.data(), block_.data(), 1);
  Md5Bytes digest{};
  for (std::size_t word = 0; word < 4; ++word) {
    for (std::size_t i = 0; i < 4; ++i) {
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
