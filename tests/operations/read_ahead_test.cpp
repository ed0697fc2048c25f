// SPDX-License-Identifier: MIT
#include "operations/read_ahead.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "component/runtime/file_stream.h"
#include "component/runtime/runtime_error.h"
#include "engine/page_aligned_bytes.h"
#include "support/standard_support.h"

namespace corvanta {
namespace {

using testing::DescriptionOf;

constexpr std::size_t kChunk = 4096;

std::uint8_t PatternByte(std::uint64_t at) { return static_cast<std::uint8_t>((at * 7 + 3) % 251); }

// Lets the other thread run for a while.
void Pause() {
  for (int i = 0; i < 20; ++i) {
#if defined(_WIN32)
    SwitchToThread();
#else
    sched_yield();
#endif
  }
}

// `length` bytes of a pattern, at most `piece` of them a read, then, when
// `fails`, a read that fails as a file's does part way (error 57 naming
// the bytes read), or with the allocator's failure. It notes a read into
// the chunk that the caller holds.
class PatternSource final : public ChunkSource {
 public:
  enum class Ending { End, DeviceError, NoMemory };

  PatternSource(std::uint64_t length, std::size_t piece, Ending ending = Ending::End)
      : length_(length), piece_(piece), ending_(ending) {}

  std::size_t Read(std::span<std::uint8_t> into) override {
    const std::uint8_t* held = held_.load();
    if (held != nullptr && into.data() < held + kChunk && held < into.data() + into.size()) {
      overwroteHeld_ = true;
    }
    ++reads_;
    if (offset_ == length_ && ending_ == Ending::DeviceError) {
      RaiseFileFailure(ErrorNumber::DeviceIoError, OLESTR("C:\\data\\pattern.bin"),
                       "could not be read after " + std::to_string(offset_) + " bytes: Input/output error");
    }
    if (offset_ == length_ && ending_ == Ending::NoMemory) {
      throw std::bad_alloc();
    }
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>({into.size(), piece_, length_ - offset_}));
    for (std::size_t i = 0; i < count; ++i) {
      into[i] = PatternByte(offset_ + i);
    }
    offset_ += count;
    return count;
  }

  // The chunk that the caller holds, which no read may fill; null for none.
  void Hold(const std::uint8_t* chunk) { held_ = chunk; }
  bool OverwroteHeld() const { return overwroteHeld_; }
  std::size_t Reads() const { return reads_; }

 private:
  const std::uint64_t length_;
  const std::size_t piece_;
  const Ending ending_;
  std::uint64_t offset_ = 0;
  std::atomic<const std::uint8_t*> held_{nullptr};
  std::atomic<bool> overwroteHeld_{false};
  std::atomic<std::size_t> reads_{0};
};

struct Drained {
  std::vector<std::uint8_t> bytes;
  std::optional<RuntimeError> error;
  std::size_t misplacedChunks = 0;  // longer than a chunk, or not on a page boundary
};

// Every chunk that the reader gives, each held while the reader may run
// ahead and read again once that time is over.
Drained DrainAhead(ReadAhead& ahead, PatternSource& source) {
  Drained drained;
  for (;;) {
    source.Hold(nullptr);
    std::span<const std::uint8_t> chunk;
    try {
      chunk = ahead.Next();
    } catch (const RuntimeError& error) {
      drained.error = error;
      break;
    }
    if (chunk.empty()) {
      break;
    }
    source.Hold(chunk.data());
    Pause();
    if (chunk.size() > kChunk || reinterpret_cast<std::uintptr_t>(chunk.data()) % PageAlignedBytes::kAlignment != 0) {
      ++drained.misplacedChunks;
    }
    drained.bytes.insert(drained.bytes.end(), chunk.begin(), chunk.end());
  }
  return drained;
}

// The same source read on the caller's thread alone.
Drained DrainPlain(PatternSource& source) {
  Drained drained;
  std::vector<std::uint8_t> chunk(kChunk);
  try {
    for (std::size_t count = source.Read(chunk); count != 0; count = source.Read(chunk)) {
      drained.bytes.insert(drained.bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
    }
  } catch (const RuntimeError& error) {
    drained.error = error;
  } catch (const std::bad_alloc&) {
    drained.error = RuntimeError(ErrorNumber::OutOfMemory);
  }
  return drained;
}

std::vector<std::uint8_t> Pattern(std::uint64_t length) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = PatternByte(i);
  }
  return bytes;
}

// Lengths around the chunks and the ring, read in whole chunks and in
// pieces of less than one, as a file's reads may give them.
TEST(ReadAhead, YieldsTheSourceInOrderAcrossChunksAndRings) {
  for (const std::size_t chunks : {2u, 3u, 4u}) {
    const std::size_t ring = chunks * kChunk;
    for (const std::uint64_t length : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{kChunk - 1},
                                       std::uint64_t{kChunk}, std::uint64_t{kChunk + 1}, std::uint64_t{3 * kChunk + 5},
                                       std::uint64_t{ring}, std::uint64_t{ring + 1}, std::uint64_t{7 * ring + 123}}) {
      for (const std::size_t piece : {kChunk, std::size_t{1000}}) {
        PatternSource source(length, piece);
        const auto ahead = ReadAhead::Start(source, kChunk, chunks);
        ASSERT_NE(ahead, nullptr);
        const Drained drained = DrainAhead(*ahead, source);
        const std::string where = std::to_string(chunks) + " chunks, " + std::to_string(length) + " bytes, pieces of " +
                                  std::to_string(piece);
        EXPECT_FALSE(drained.error) << where;
        EXPECT_EQ(drained.bytes, Pattern(length)) << where;
        EXPECT_EQ(drained.misplacedChunks, 0u) << where;
        EXPECT_FALSE(source.OverwroteHeld()) << where;
        EXPECT_TRUE(ahead->Next().empty()) << where;
      }
    }
  }
}

// A read that fails part way (error 57 naming the bytes read before it),
// and one whose memory ran out (error 7): the chunks before it come in
// full, then the caller gets the error that the plain reads raise, with the
// same description, and again at each call after it.
TEST(ReadAhead, AReadThatFailsIsRaisedOnTheCallersThreadAfterTheChunksBeforeIt) {
  for (const auto ending : {PatternSource::Ending::DeviceError, PatternSource::Ending::NoMemory}) {
    for (const std::uint64_t length : {std::uint64_t{0}, std::uint64_t{kChunk + 10}, std::uint64_t{11 * kChunk}}) {
      PatternSource plainSource(length, kChunk, ending);
      const Drained plain = DrainPlain(plainSource);
      ASSERT_TRUE(plain.error);
      PatternSource source(length, kChunk, ending);
      const auto ahead = ReadAhead::Start(source, kChunk, 4);
      ASSERT_NE(ahead, nullptr);
      const Drained drained = DrainAhead(*ahead, source);
      ASSERT_TRUE(drained.error) << length;
      EXPECT_EQ(drained.bytes, plain.bytes) << length;
      EXPECT_EQ(drained.error->Number(), plain.error->Number()) << length;
      EXPECT_EQ(DescriptionOf(*drained.error), DescriptionOf(*plain.error)) << length;
      if (ending == PatternSource::Ending::DeviceError) {
        EXPECT_NE(DescriptionOf(*drained.error).find("after " + std::to_string(length) + " bytes"), std::string::npos)
            << DescriptionOf(*drained.error);
      }
      try {
        ahead->Next();
        ADD_FAILURE() << "the failure is raised again";
      } catch (const RuntimeError& again) {
        EXPECT_EQ(again.Number(), plain.error->Number());
      }
    }
  }
}

// The caller fails while the reader runs ahead (an endless source): the
// reader's thread ends with the ReadAhead, and reads nothing after.
TEST(ReadAhead, ACallerThatFailsWhileTheReaderRunsStopsIt) {
  for (const std::size_t chunks : {2u, 4u}) {
    for (const int taken : {0, 1, 9}) {
      PatternSource source(std::numeric_limits<std::uint64_t>::max(), kChunk);
      try {
        const auto ahead = ReadAhead::Start(source, kChunk, chunks);
        ASSERT_NE(ahead, nullptr);
        for (int i = 0; i < taken; ++i) {
          ASSERT_EQ(ahead->Next().size(), kChunk);
        }
        Pause();
        throw std::runtime_error("the caller's own failure");
      } catch (const std::runtime_error&) {
      }
      const std::size_t reads = source.Reads();
      EXPECT_LE(reads, static_cast<std::size_t>(taken) + chunks) << chunks << " chunks, " << taken << " taken";
      Pause();
      EXPECT_EQ(source.Reads(), reads) << "a read after the reader's end";
    }
  }
}

TEST(ReadAhead, ARingHasTwoChunksOrMore) {
  PatternSource source(10, kChunk);
  EXPECT_EQ(ReadAhead::Start(source, kChunk, 0), nullptr);
  EXPECT_EQ(ReadAhead::Start(source, kChunk, 1), nullptr);
  EXPECT_EQ(source.Reads(), 0u);
}

}  // namespace
}  // namespace corvanta
