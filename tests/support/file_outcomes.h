// SPDX-License-Identifier: MIT
// The outcomes that StandardFileDigests gives, collected in the order of the
// paths, for tests that compare them file by file. Each file must have
// exactly one outcome.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "component/runtime/runtime_error.h"
#include "component/runtime/short_text.h"
#include "operations/standard_file_digest.h"

namespace corvanta::testing {

// What one file of many gave: its digest, or its error.
struct FileDigestOutcome {
  std::optional<Md5Bytes> digest;
  std::optional<RuntimeError> error;
};

class CollectedOutcomes final : public ManyFiles {
 public:
  explicit CollectedOutcomes(std::span<const TextView> paths, std::uint64_t longest = kAnyLength)
      : paths_(paths), longest_(longest), outcomes_(paths.size()) {}

  std::size_t Count() const override { return paths_.size(); }
  std::uint64_t Longest() const override { return longest_; }
  TextView PathAt(std::size_t place) const override { return paths_[place]; }
  void Digested(std::size_t place, const Md5Bytes& digest) override {
    ExpectFirst(place);
    outcomes_[place].digest = digest;
  }
  void Failed(std::size_t place, const RuntimeError& error) override {
    ExpectFirst(place);
    outcomes_[place].error = error;
  }

  std::vector<FileDigestOutcome>& Outcomes() { return outcomes_; }

 private:
  void ExpectFirst(std::size_t place) {
    EXPECT_FALSE(outcomes_[place].digest || outcomes_[place].error) << "file " << place << " has two outcomes";
  }

  std::span<const TextView> paths_;
  std::uint64_t longest_;
  std::vector<FileDigestOutcome> outcomes_;
};

// Every file's outcome, in the order of `paths`, of files of at most
// `longest` bytes; each file has one.
inline std::vector<FileDigestOutcome> CollectedFileDigests(std::span<const TextView> paths,
                                                           std::uint64_t longest = kAnyLength) {
  CollectedOutcomes collected(paths, longest);
  StandardFileDigests(collected);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const FileDigestOutcome& outcome = collected.Outcomes()[i];
    EXPECT_TRUE(outcome.digest || outcome.error) << "file " << i << " has no outcome";
  }
  return std::move(collected.Outcomes());
}

}  // namespace corvanta::testing
