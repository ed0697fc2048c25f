// SPDX-License-Identifier: MIT
// The standard MD5 (RFC 1321, with a 64-bit bit count: messages of any
// length) of many independent messages at once, one message in each lane
// of the chosen path (engine/lane_path.h). The caller holds the messages
// (open files, say) behind a MessageSource; the digest pulls bytes from it
// in chunks into a buffer of its own for each lane, so memory stays the
// same whatever the lengths: about (chunk + 128) bytes a lane.
//
// A lane whose message ends is refilled with the source's next message at
// once, so messages of unequal lengths keep every lane busy until the
// source has none left. Once they run out, the lanes still busy go on in
// one group of the path's lanes when they fit in it, and a lone one
// through the scalar compression, each faster than among idle lanes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/lane_path.h"
#include "engine/md5_bytes.h"
#include "engine/page_aligned_bytes.h"

namespace corvanta {

// What a multi-lane digest asks of its caller. Run calls these on its own
// thread, one call at a time; an exception from one leaves Run at once,
// with the messages under way abandoned.
class MessageSource {
 public:
  virtual ~MessageSource() = default;

  // The caller's number for the next message to start, or nothing when
  // none is left. The numbers are the caller's own: Read and Digested get
  // them back.
  virtual std::optional<std::size_t> NextMessage() = 0;

  // Up to `into.size()` further bytes of the message, written to the front
  // of `into`: how many (0 once the message has ended; fewer than asked
  // for is fine), or nothing when the message cannot be finished, which
  // drops it without a digest.
  virtual std::optional<std::size_t> Read(std::size_t message, std::span<std::uint8_t> into) = 0;

  // The digest of a message whose every byte was read.
  virtual void Digested(std::size_t message, const Md5Bytes& digest) = 0;
};

class MultiLaneMd5 {
 public:
  // The bytes that one Read is asked for at most, by default.
  static constexpr std::size_t kDefaultChunkBytes = std::size_t{16} * 1024;

  // The path of ChooseLanePath(): the processor's and CORVANTA_MD5_LANES's.
  MultiLaneMd5();
  // A given path, which the processor must have (Supports), and chunk
  // size: a multiple of 64 bytes, at least 128; std::invalid_argument
  // otherwise.
  explicit MultiLaneMd5(LanePath path, std::size_t chunkBytes = kDefaultChunkBytes);

  LanePath Path() const { return path_; }
  std::size_t Lanes() const { return lanes_; }

  // Digests the source's messages until it has none left.
  void Run(MessageSource& source);

 private:
  struct Lane {
    std::optional<std::size_t> message;  // nothing: idle, the source ran out
    std::uint64_t bytes = 0;             // read so far
    std::size_t start = 0;               // the bytes not yet compressed in the buffer
    std::size_t end = 0;
    bool padded = false;  // the message ended and its padding is in the buffer
  };

  std::uint8_t* BufferOf(std::size_t lane);
  void Start(MessageSource& source, std::size_t lane);
  void Prepare(MessageSource& source, std::size_t lane);
  void Pad(std::size_t lane);
  void Compress(std::size_t blocks);
  void CompressAlone(std::size_t lane, std::size_t blocks);
  void CompressInOneGroup(std::size_t busy, std::size_t blocks);

  LanePath path_;
  std::size_t lanes_;
  std::size_t chunkBytes_;
  std::vector<Lane> lane_;
  PageAlignedBytes buffers_;          // the lanes' buffers, one after another, each chunk a multiple of 64 bytes
  std::vector<std::uint32_t> state_;  // word w of lane i at [w * lanes_ + i]
  std::vector<const std::uint8_t*> blocks_;
  // The busy lanes of a round, in order, and when no more than a group's:
  // their states (word w of the k-th at [w * group_ + k]) and blocks,
  // gathered for the path's one-group block function.
  std::size_t group_;
  std::vector<std::size_t> busy_;
  std::vector<std::uint32_t> groupState_;
  std::vector<const std::uint8_t*> groupBlocks_;
};

}  // namespace corvanta
