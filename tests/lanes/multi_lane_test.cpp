// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compression.h"
#include "engine/multi_lane_md5.h"
#include "support/pattern_bytes.h"
#include "testing/lane_messages.h"

#if defined(CORVANTA_TEST_WITH_OPENSSL)
#include <openssl/evp.h>
#endif

namespace corvanta {
namespace {

using testing::DigestsInLanes;
using testing::LaneMessages;
using Messages = std::vector<std::vector<std::uint8_t>>;

std::string Hex(const Md5Bytes& digest) {
  std::string text;
  for (const std::uint8_t byte : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

// The digest of one message on its own: its whole blocks through the
// scalar compression, then the padding and the 64-bit bit count written
// out by hand.
std::string ScalarDigest(const std::vector<std::uint8_t>& message) {
  std::uint32_t state[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
  const std::size_t whole = message.size() / 64;
  CompressBlocks(state, message.data(), whole);
  std::vector<std::uint8_t> tail(message.begin() + static_cast<std::ptrdiff_t>(whole * 64), message.end());
  tail.push_back(0x80);
  while (tail.size() % 64 != 56) {
    tail.push_back(0);
  }
  const std::uint64_t bits = std::uint64_t{message.size()} * 8;
  for (int i = 0; i < 8; ++i) {
    tail.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  CompressBlocks(state, tail.data(), tail.size() / 64);
  Md5Bytes digest;
  for (std::size_t i = 0; i < 16; ++i) {
    digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (8 * (i % 4)));
  }
  return Hex(digest);
}

#if defined(CORVANTA_TEST_WITH_OPENSSL)
std::string OpenSslDigest(const std::vector<std::uint8_t>& message) {
  Md5Bytes digest;
  unsigned int size = 0;
  EVP_Digest(message.data(), message.size(), digest.data(), &size, EVP_md5(), nullptr);
  return Hex(digest);
}
#endif

using testing::Pattern;

class MultiLaneDigest : public ::testing::TestWithParam<LanePath> {
 protected:
  void SetUp() override {
    if (!Supports(DetectCpuFeatures(), GetParam())) {
      GTEST_SKIP() << "this processor lacks " << LanePathName(GetParam()) << ", so its path is not tested here";
    }
  }

  // Each message's digest in lanes against its digest on its own (and
  // OpenSSL's, natively), each digested exactly once.
  static void ExpectExact(const Messages& messages, const std::vector<std::optional<Md5Bytes>>& digests) {
    ASSERT_EQ(digests.size(), messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
      ASSERT_TRUE(digests[i].has_value()) << "message " << i << " of " << messages[i].size() << " bytes";
      EXPECT_EQ(Hex(*digests[i]), ScalarDigest(messages[i])) << "message " << i << " of " << messages[i].size();
#if defined(CORVANTA_TEST_WITH_OPENSSL)
      EXPECT_EQ(Hex(*digests[i]), OpenSslDigest(messages[i])) << "message " << i << " of " << messages[i].size();
#endif
    }
  }
};

TEST_P(MultiLaneDigest, GivesRfc1321sDigests) {
  const std::vector<std::pair<std::string_view, std::string_view>> vectors = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"}};
  Messages messages;
  for (const auto& [text, digest] : vectors) {
    messages.emplace_back(text.begin(), text.end());
  }
  const auto digests = DigestsInLanes(messages, GetParam());
  for (std::size_t i = 0; i < vectors.size(); ++i) {
    ASSERT_TRUE(digests[i].has_value());
    EXPECT_EQ(Hex(*digests[i]), vectors[i].second) << '"' << vectors[i].first << '"';
  }
}

// Every length from 0 to 200 bytes in one batch: every position of the
// padding's 0x80 and of the length field, in one block and in two, with
// lanes refilled after every length.
TEST_P(MultiLaneDigest, IsExactForEveryLengthUpTo200InOneBatch) {
  Messages messages;
  for (std::uint32_t size = 0; size <= 200; ++size) {
    messages.push_back(Pattern(size, size));
  }
  ExpectExact(messages, DigestsInLanes(messages, GetParam()));
}

// Big and small messages mixed, started in an order that interleaves
// them, read in uneven pieces (single bytes, pieces that cut blocks, more
// than a chunk), and with a chunk of the smallest size.
TEST_P(MultiLaneDigest, IsExactForMixedSizesReadInUnevenPieces) {
  const std::vector<std::size_t> sizes = {
      1 << 20, 0, 5,    300 * 1024 + 17, 64,  55, 56, (2 << 20) - 1, 63, 128, 1, 119, 120, 65536,
      4097,    0, 1000, 3 << 19,         200, 57, 7,  64 * 1024 - 1};
  Messages messages;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    messages.push_back(Pattern(sizes[i], static_cast<std::uint32_t>(i + 1000)));
  }
  for (const std::size_t chunk : {std::size_t{128}, MultiLaneMd5::kDefaultChunkBytes}) {
    std::vector<std::span<const std::uint8_t>> views(messages.begin(), messages.end());
    LaneMessages source(views);
    source.SetOrder({3, 0, 21, 1, 2, 7, 4, 5, 6, 8, 17, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20});
    source.SetReadSizes({1, 4096, 63, 70000, 7, 64, 65});
    MultiLaneMd5(GetParam(), chunk).Run(source);
    ExpectExact(messages, source.Digests());
    for (const int times : source.TimesDigested()) {
      EXPECT_EQ(times, 1);
    }
  }
}

// Fewer messages than lanes, down to one and none.
TEST_P(MultiLaneDigest, KeepsIdleLanesOutOfTheDigests) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
    Messages messages;
    for (std::size_t i = 0; i < count; ++i) {
      messages.push_back(Pattern(1000 * i + 100, static_cast<std::uint32_t>(i)));
    }
    ExpectExact(messages, DigestsInLanes(messages, GetParam()));
  }
}

// Once the source runs out, the lanes drain one by one (every message a
// different number of blocks long), so that one run goes through every
// block function of the path: all its lanes while more than a group's are
// busy, the busy ones gathered into its one group, and the last one alone
// through the scalar compression. Message counts: one (alone from the
// start), a group's (the group from the start), one more than a group's,
// all the lanes, and more than the lanes (refilled, then drained). One
// message fails part way while the lanes drain, which leaves its place
// idle among the busy ones.
TEST_P(MultiLaneDigest, IsExactAsTheBusyLanesDrainThroughEachBlockFunction) {
  const std::size_t lanes = LaneCount(GetParam());
  const std::size_t group = std::max<std::size_t>(1, lanes / 2);
  for (const std::size_t count : {std::size_t{1}, group, group + 1, lanes, lanes + group + 3}) {
    Messages messages;
    for (std::size_t i = 0; i < count; ++i) {
      // Lengths apart by more than a block, in an order that is not theirs.
      const std::size_t rank = (i * 7 + 3) % count;
      messages.push_back(Pattern(2000 + 131 * rank + rank % 3, static_cast<std::uint32_t>(i + 77)));
    }
    for (const std::size_t chunk : {std::size_t{128}, MultiLaneMd5::kDefaultChunkBytes}) {
      std::vector<std::span<const std::uint8_t>> views(messages.begin(), messages.end());
      LaneMessages source(views);
      source.SetReadSizes({4096, 100, 65, 1000});
      const std::size_t failing = count / 2;
      if (count > 2) {
        source.FailAfter(failing, messages[failing].size() - 10);
      }
      MultiLaneMd5(GetParam(), chunk).Run(source);
      for (std::size_t i = 0; i < count; ++i) {
        if (count > 2 && i == failing) {
          EXPECT_FALSE(source.Digests()[i].has_value()) << count << " messages, chunk " << chunk;
          continue;
        }
        ASSERT_TRUE(source.Digests()[i].has_value()) << count << " messages, chunk " << chunk << ", message " << i;
        EXPECT_EQ(Hex(*source.Digests()[i]), ScalarDigest(messages[i]))
            << count << " messages, chunk " << chunk << ", message " << i;
        EXPECT_EQ(source.TimesDigested()[i], 1);
      }
    }
  }
}

// A message that fails part way is dropped without a digest, and its lane
// goes on with the next message; the others are exact.
TEST_P(MultiLaneDigest, DropsAMessageThatFailsAndGoesOn) {
  Messages messages;
  for (std::size_t i = 0; i < 40; ++i) {
    messages.push_back(Pattern(5000 + 333 * i, static_cast<std::uint32_t>(i)));
  }
  std::vector<std::span<const std::uint8_t>> views(messages.begin(), messages.end());
  LaneMessages source(views);
  source.SetReadSizes({700});
  source.FailAfter(0, 0);
  source.FailAfter(7, 1400);
  source.FailAfter(39, 9999999);  // at its end, before the end is read
  MultiLaneMd5(GetParam()).Run(source);
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (i == 0 || i == 7 || i == 39) {
      EXPECT_FALSE(source.Digests()[i].has_value()) << "message " << i;
    } else {
      ASSERT_TRUE(source.Digests()[i].has_value()) << "message " << i;
      EXPECT_EQ(Hex(*source.Digests()[i]), ScalarDigest(messages[i])) << "message " << i;
    }
  }
}

// Zeros without end, up to a length: a message longer than memory holds.
class Zeros : public MessageSource {
 public:
  explicit Zeros(std::uint64_t bytes) : left_(bytes) {}
  std::optional<std::size_t> NextMessage() override {
    return started_ ? std::nullopt : std::optional<std::size_t>((started_ = true, 0));
  }
  std::optional<std::size_t> Read(std::size_t /*message*/, std::span<std::uint8_t> into) override {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left_, into.size()));
    std::memset(into.data(), 0, n);
    left_ -= n;
    return n;
  }
  void Digested(std::size_t /*message*/, const Md5Bytes& digest) override { digest_ = digest; }
  std::optional<Md5Bytes> digest_;

 private:
  std::uint64_t left_;
  bool started_ = false;
};

// 2^29 + 1 bytes: a bit count of 2^32 + 8, beyond 32 bits (md5sum's
// digest). The scheduler pads for every path alike, so the scalar path,
// whose one lane does no wasted work, stands for them.
TEST(MultiLaneLength, CountsBitsBeyond32Bits) {
  Zeros source((std::uint64_t{1} << 29) + 1);
  MultiLaneMd5(LanePath::kScalar, 1 << 16).Run(source);
  ASSERT_TRUE(source.digest_.has_value());
  EXPECT_EQ(Hex(*source.digest_), "ea3b62c6b93cb3625a1fd76777985f5a");
}

TEST(MultiLaneChunk, MustHoldTwoWholeBlocks) {
  EXPECT_THROW(MultiLaneMd5(LanePath::kScalar, 64), std::invalid_argument);
  EXPECT_THROW(MultiLaneMd5(LanePath::kScalar, 200), std::invalid_argument);
  EXPECT_NO_THROW(MultiLaneMd5(LanePath::kScalar, 128));
}

// A path that the processor lacks is refused before any of its
// instructions could run.
TEST(MultiLanePath, MustBeOneTheProcessorHas) {
  const CpuFeatures features = DetectCpuFeatures();
  for (const LanePath path : kEveryLanePath) {
    if (Supports(features, path)) {
      EXPECT_NO_THROW(MultiLaneMd5{path}) << LanePathName(path);
    } else {
      EXPECT_THROW(MultiLaneMd5{path}, std::invalid_argument) << LanePathName(path);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, MultiLaneDigest, ::testing::ValuesIn(kEveryLanePath),
                         [](const ::testing::TestParamInfo<LanePath>& path) { return LanePathName(path.param); });

}  // namespace
}  // namespace corvanta
