// SPDX-License-Identifier: MIT
// Differential fuzzing of the multi-lane digest: a batch of messages of
// random lengths, started in a random order, read in random pieces and
// through a random chunk size, some failing part way, through every path
// the processor has. Each message that does not fail must be digested once,
// exactly as OpenSSL's MD5 digests it; one that fails, never.
//
// Input: a message count, a chunk choice, three bytes per message (length
// and failure), a count of read sizes and two bytes each, a byte per
// message for the order; the rest of the input seeds the messages' bytes.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/lane_path.h"
#include "engine/multi_lane_md5.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "testing/lane_messages.h"

namespace corvanta::fuzz {
namespace {

constexpr std::size_t kMostMessages = 40;
constexpr std::size_t kMostReadSizes = 8;
constexpr std::size_t kChunks[] = {128, 192, 256, 1024, 4096, MultiLaneMd5::kDefaultChunkBytes};

struct Batch {
  std::vector<std::vector<std::uint8_t>> messages;
  std::vector<std::optional<std::size_t>> failAfter;
  std::vector<std::size_t> readSizes;
  std::vector<std::size_t> order;
  std::size_t chunk = 0;
};

Batch ReadBatch(FuzzInput& input) {
  Batch batch;
  const std::size_t count = input.Byte() % kMostMessages + 1;
  batch.chunk = kChunks[input.Byte() % std::size(kChunks)];
  std::vector<std::size_t> lengths;
  for (std::size_t i = 0; i < count; ++i) {
    // Mostly under 1 KiB, one in four up to 64 KiB.
    const std::uint16_t length = input.Uint16();
    lengths.push_back((length & 0xC000u) == 0xC000u ? (length & 0x3FFFu) * 4u : length & 0x3FFu);
    const std::uint8_t failure = input.Byte();
    batch.failAfter.push_back(
        (failure & 0xF0u) == 0xF0u ? std::optional<std::size_t>(lengths.back() * (failure & 0xFu) / 15) : std::nullopt);
  }
  const std::size_t reads = input.Byte() % (kMostReadSizes + 1);
  for (std::size_t i = 0; i < reads; ++i) {
    batch.readSizes.push_back(std::size_t{input.Uint16()} + 1);
  }
  // Each message takes a place among those not yet placed.
  std::vector<std::size_t> left(count);
  for (std::size_t i = 0; i < count; ++i) {
    left[i] = i;
  }
  while (!left.empty()) {
    const std::size_t at = input.Byte() % left.size();
    batch.order.push_back(left[at]);
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // The messages' bytes: the rest of the input mixed into a sequence of
  // its own for each message.
  const std::uint8_t* rest = input.Rest();
  const std::size_t restSize = input.RestSize();
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<std::uint8_t> bytes(lengths[i]);
    auto x = static_cast<std::uint32_t>(i * 2654435761u + 12345u);
    for (std::size_t j = 0; j < bytes.size(); ++j) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      bytes[j] = static_cast<std::uint8_t>(x ^ (restSize == 0 ? 0 : rest[(j + i) % restSize]));
    }
    batch.messages.push_back(std::move(bytes));
  }
  return batch;
}

void Check(const Batch& batch, LanePath path) {
  const std::vector<std::span<const std::uint8_t>> views(batch.messages.begin(), batch.messages.end());
  testing::LaneMessages source(views);
  source.SetOrder(batch.order);
  source.SetReadSizes(batch.readSizes);
  for (std::size_t i = 0; i < batch.messages.size(); ++i) {
    if (batch.failAfter[i]) {
      source.FailAfter(i, *batch.failAfter[i]);
    }
  }
  MultiLaneMd5(path, batch.chunk).Run(source);
  for (std::size_t i = 0; i < batch.messages.size(); ++i) {
    const std::string where = std::string(LanePathName(path)) + " path, message " + std::to_string(i) + " of " +
                              std::to_string(batch.messages[i].size()) + " bytes";
    if (batch.failAfter[i]) {
      RequireEqual(source.TimesDigested()[i], 0, where + " (failing), times digested");
      continue;
    }
    RequireEqual(source.TimesDigested()[i], 1, where + ", times digested");
    Require(*source.Digests()[i] == ReferenceBytesOf(batch.messages[i].data(), batch.messages[i].size()),
            where + ": not OpenSSL's digest");
  }
}

}  // namespace
}  // namespace corvanta::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvanta;
  fuzz::FuzzInput input(data, size);
  const fuzz::Batch batch = fuzz::ReadBatch(input);
  const CpuFeatures features = DetectCpuFeatures();
  for (const LanePath path : kEveryLanePath) {
    if (Supports(features, path)) {
      fuzz::Check(batch, path);
    }
  }
  return 0;
}
