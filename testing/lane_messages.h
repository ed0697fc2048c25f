// SPDX-License-Identifier: MIT
// Messages held in memory behind the multi-lane digest's MessageSource,
// shared by its tests, fuzzer and benchmarks: the messages start in a given
// order, each Read gives at most a given number of bytes (cycling through a
// list of sizes), a message may be made to fail part way, and every digest
// is kept with the number of times its message was digested.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "engine/multi_lane_md5.h"

namespace corvanta::testing {

class LaneMessages : public MessageSource {
 public:
  explicit LaneMessages(std::vector<std::span<const std::uint8_t>> messages)
      : messages_(std::move(messages)),
        position_(messages_.size(), 0),
        digests_(messages_.size()),
        times_(messages_.size(), 0) {
    for (std::size_t i = 0; i < messages_.size(); ++i) {
      order_.push_back(i);
    }
  }

  // The order in which the messages start (a permutation of their numbers).
  void SetOrder(std::vector<std::size_t> order) { order_ = std::move(order); }
  // The most bytes each Read gives, in turn; empty: as many as asked for.
  void SetReadSizes(std::vector<std::size_t> sizes) { readSizes_ = std::move(sizes); }
  // Message `message` fails once `afterBytes` of it were read.
  void FailAfter(std::size_t message, std::size_t afterBytes) { failAt_.push_back({message, afterBytes}); }

  std::optional<std::size_t> NextMessage() override {
    if (next_ == order_.size()) {
      return std::nullopt;
    }
    return order_[next_++];
  }

  std::optional<std::size_t> Read(std::size_t message, std::span<std::uint8_t> into) override {
    for (const auto& [failing, afterBytes] : failAt_) {
      if (failing == message && position_[message] >= std::min(afterBytes, messages_[message].size())) {
        return std::nullopt;
      }
    }
    std::size_t n = std::min(into.size(), messages_[message].size() - position_[message]);
    if (!readSizes_.empty()) {
      n = std::min(n, readSizes_[reads_++ % readSizes_.size()]);
    }
    if (n != 0) {
      std::memcpy(into.data(), messages_[message].data() + position_[message], n);
    }
    position_[message] += n;
    return n;
  }

  void Digested(std::size_t message, const Md5Bytes& digest) override {
    digests_[message] = digest;
    ++times_[message];
  }

  // The digest of each message, nothing for one never digested.
  const std::vector<std::optional<Md5Bytes>>& Digests() const { return digests_; }
  const std::vector<int>& TimesDigested() const { return times_; }

 private:
  std::vector<std::span<const std::uint8_t>> messages_;
  std::vector<std::size_t> order_;
  std::vector<std::size_t> readSizes_;
  std::vector<std::pair<std::size_t, std::size_t>> failAt_;
  std::vector<std::size_t> position_;
  std::vector<std::optional<Md5Bytes>> digests_;
  std::vector<int> times_;
  std::size_t next_ = 0;
  std::size_t reads_ = 0;
};

// Every message of `messages` through a multi-lane digest of `path`.
inline std::vector<std::optional<Md5Bytes>> DigestsInLanes(const std::vector<std::vector<std::uint8_t>>& messages,
                                                           LanePath path) {
  std::vector<std::span<const std::uint8_t>> views(messages.begin(), messages.end());
  LaneMessages source(std::move(views));
  MultiLaneMd5(path).Run(source);
  return source.Digests();
}

}  // namespace corvanta::testing
