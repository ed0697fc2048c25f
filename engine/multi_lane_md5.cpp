// SPDX-License-Identifier: MIT
// The scheduler of the multi-lane digest. Each round tops every busy lane
// up to at least one whole block (reading, or padding a message that has
// ended), runs the fewest whole blocks that any busy lane holds through a
// block function, and hands back the digest of every message whose last
// block that was, refilling its lane at once. The block function is the
// path's for all its lanes while more than a group's are busy; with no
// more, the busy lanes' states and blocks are gathered into the path's one
// group, and scattered back after; a lone busy lane goes through the
// scalar compression. An idle lane, or an idle place in the group, reads a
// busy lane's bytes, and its state is thrown away.
#include "engine/multi_lane_md5.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "engine/block_layout.h"
#include "engine/compression.h"
#include "engine/md5_padding.h"
#include "engine/multi_lane_kernels.h"

namespace corvanta {

namespace {

constexpr std::array<std::uint32_t, 4> kInitialState = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
constexpr std::size_t kBlock = kBlockBytes;

}  // namespace

MultiLaneMd5::MultiLaneMd5() : MultiLaneMd5(ChooseLanePath().path) {}

MultiLaneMd5::MultiLaneMd5(LanePath path, std::size_t chunkBytes)
    : path_(path),
      lanes_(LaneCount(path)),
      chunkBytes_(chunkBytes),
      lane_(lanes_),
      buffers_(lanes_ * chunkBytes),
      state_(4 * lanes_),
      blocks_(lanes_),
      group_(GroupLanes(path)),
      busy_(lanes_),
      groupState_(4 * group_),
      groupBlocks_(group_) {
  if (!Supports(DetectCpuFeatures(), path)) {
    throw std::invalid_argument(std::string("this processor lacks ") + LanePathName(path));
  }
  if (chunkBytes < 2 * kBlock || chunkBytes % kBlock != 0) {
    throw std::invalid_argument("the chunk of a multi-lane digest must be a multiple of 64 bytes, at least 128");
  }
  if (buffers_.data() == nullptr) {
    throw std::bad_alloc();
  }
}

std::uint8_t* MultiLaneMd5::BufferOf(std::size_t lane) { return buffers_.data() + lane * chunkBytes_; }

void MultiLaneMd5::Start(MessageSource& source, std::size_t lane) {
  lane_[lane] = Lane{source.NextMessage()};
  for (std::size_t w = 0; w < 4; ++w) {
    state_[w * lanes_ + lane] = kInitialState[w];
  }
}

// Until the lane holds a whole block, or the padded end of its message:
// what is left of the buffer moves to its front and the source fills the
// rest. A message that fails is dropped and the next one started.
void MultiLaneMd5::Prepare(MessageSource& source, std::size_t lane) {
  while (lane_[lane].message && !lane_[lane].padded && lane_[lane].end - lane_[lane].start < kBlock) {
    Lane& l = lane_[lane];
    std::uint8_t* buffer = BufferOf(lane);
    const std::size_t left = l.end - l.start;
    std::memmove(buffer, buffer + l.start, left);
    l.start = 0;
    l.end = left;
    const std::optional<std::size_t> got = source.Read(*l.message, {buffer + left, chunkBytes_ - left});
    if (!got) {
      Start(source, lane);
    } else if (*got == 0) {
      Pad(lane);
    } else {
      const std::size_t taken = std::min(*got, chunkBytes_ - left);
      l.end += taken;
      l.bytes += taken;
    }
  }
}

// The padding after the last bytes, which stand at the front of the
// buffer (fewer than a block: Prepare pads only then), in its first one or
// two blocks.
void MultiLaneMd5::Pad(std::size_t lane) {
  Lane& l = lane_[lane];
  const BlockSpan last(BufferOf(lane), kBlock);
  const BlockSpan next(BufferOf(lane) + kBlock, kBlock);
  l.end = PadLastBlocks(last, next, l.end, l.bytes) * kBlock;
  l.padded = true;
}

void MultiLaneMd5::Compress(std::size_t blocks) { CompressLanes(path_, state_.data(), blocks_.data(), blocks); }

void MultiLaneMd5::CompressAlone(std::size_t lane, std::size_t blocks) {
  std::uint32_t words[4];
  for (std::size_t w = 0; w < 4; ++w) {
    words[w] = state_[w * lanes_ + lane];
  }
  CompressBlocks(words, BufferOf(lane) + lane_[lane].start, blocks);
  for (std::size_t w = 0; w < 4; ++w) {
    state_[w * lanes_ + lane] = words[w];
  }
}

// The first `busy` lanes of busy_ (at least one, at most a group's) in
// the path's one group: the places after them read the last one's bytes.
void MultiLaneMd5::CompressInOneGroup(std::size_t busy, std::size_t blocks) {
  for (std::size_t k = 0; k < group_; ++k) {
    const std::size_t lane = busy_[std::min(k, busy - 1)];
    for (std::size_t w = 0; w < 4; ++w) {
      groupState_[w * group_ + k] = state_[w * lanes_ + lane];
    }
    groupBlocks_[k] = BufferOf(lane) + lane_[lane].start;
  }
  CompressGroup(path_, groupState_.data(), groupBlocks_.data(), blocks);
  for (std::size_t k = 0; k < busy; ++k) {
    for (std::size_t w = 0; w < 4; ++w) {
      state_[w * lanes_ + busy_[k]] = groupState_[w * group_ + k];
    }
  }
}

void MultiLaneMd5::Run(MessageSource& source) {
  for (std::size_t lane = 0; lane < lanes_; ++lane) {
    Start(source, lane);
  }
  for (;;) {
    std::size_t blocks = SIZE_MAX;
    std::size_t busy = 0;
    for (std::size_t lane = 0; lane < lanes_; ++lane) {
      Prepare(source, lane);
      const Lane& l = lane_[lane];
      if (l.message) {
        blocks = std::min(blocks, (l.end - l.start) / kBlock);
        busy_[busy++] = lane;
      }
    }
    if (busy == 0) {
      return;
    }
    if (busy == 1) {
      CompressAlone(busy_[0], blocks);
    } else if (busy <= group_) {
      CompressInOneGroup(busy, blocks);
    } else {
      const std::uint8_t* some = BufferOf(busy_[0]) + lane_[busy_[0]].start;
      for (std::size_t lane = 0; lane < lanes_; ++lane) {
        blocks_[lane] = lane_[lane].message ? BufferOf(lane) + lane_[lane].start : some;
      }
      Compress(blocks);
    }
    for (std::size_t k = 0; k < busy; ++k) {
      const std::size_t lane = busy_[k];
      Lane& l = lane_[lane];
      l.start += blocks * kBlock;
      if (l.padded && l.start == l.end) {
        Md5Bytes digest;
        for (std::size_t w = 0; w < 4; ++w) {
          const std::uint32_t word = state_[w * lanes_ + lane];
          for (std::size_t i = 0; i < 4; ++i) {
            digest[4 * w + i] = static_cast<std::uint8_t>(word >> (8 * i));
          }
        }
        source.Digested(*l.message, digest);
        Start(source, lane);
      }
    }
  }
}

}  // namespace corvanta
