// SPDX-License-Identifier: MIT
#include "engine/lane_path.h"

#include <cstdlib>

namespace corvanta {

namespace {

// Settles which path runs from a requested name and the processor's features. The two-argument
// ChooseLanePath matches the name against LanePathName, then WidestUpTo steps down until Supports
// accepts a path, and a note is worded when a non-empty request was not met. The overload without
// arguments feeds it the environment variable and the detected features.
constexpr LanePath kWidest = kEveryLanePath.back();

// The widest path the processor has among `path` and those narrower.
LanePath WidestUpTo(LanePath path, const CpuFeatures& features) {
  // Going from the widest down makes the first match the widest one. For kAvx2 on a processor with
  // SSE2 alone, kAvx512 fails the comparison, kAvx2 fails Supports, and kSse2 is returned.
  for (auto candidate = kEveryLanePath.rbegin(); candidate != kEveryLanePath.rend(); ++candidate) {
    if (*candidate <= path && Supports(features, *candidate)) {
      return *candidate;
    }
  }
  return LanePath::kScalar;
}

}  // namespace

const char* LanePathName(LanePath path) {
  switch (path) {
    case LanePath::kAvx512:
      return "avx512";
    case LanePath::kAvx2:
      return "avx2";
    case LanePath::kSse2:
      return "sse2";
    case LanePath::kScalar:
      break;
  }
  return "scalar";
}

std::size_t LaneCount(LanePath path) {
  switch (path) {
    case LanePath::kAvx512:
      return 32;
    case LanePath::kAvx2:
      return 16;
    case LanePath::kSse2:
      return 8;
    case LanePath::kScalar:
      break;
  }
  return 1;
}

bool Supports(const CpuFeatures& features, LanePath path) {
  switch (path) {
    case LanePath::kAvx512:
      return features.avx512;
    case LanePath::kAvx2:
      return features.avx2;
    case LanePath::kSse2:
      return features.sse2;
    case LanePath::kScalar:
      break;
  }
  // The scalar path needs no feature, so WidestUpTo's search ends there at the latest.
  return true;
}

LaneChoice ChooseLanePath(const char* requested, const CpuFeatures& features) {
  // A string_view must not be built from a null pointer; an unset variable becomes an empty view
  // and shares the branch of an empty value.
  const std::string_view request = requested == nullptr ? std::string_view{} : std::string_view{requested};
  if (request.empty()) {
    return {WidestUpTo(kWidest, features), {}};
  }
  for (const LanePath path : kEveryLanePath) {
    // The whole text is compared, case included: "AVX2" matches no name and ends in the note below
    // the loop.
    if (request == LanePathName(path)) {
      const LanePath chosen = WidestUpTo(path, features);
      if (chosen == path) {
        return {path, {}};
      }
      return {chosen, std::string(kLanePathVariable) + "=" + std::string(request) + ": this processor lacks " +
                          LanePathName(path) + ", so the " + LanePathName(chosen) + " path runs"};
    }
  }
  const LanePath chosen = WidestUpTo(kWidest, features);
  return {chosen, std::string(kLanePathVariable) + "=" + std::string(request) +
                      " is not scalar, sse2, avx2 or avx512 and is ignored: the " + LanePathName(chosen) +
                      " path runs"};
}

LaneChoice ChooseLanePath() {
  // Read once per choice, so that a test or benchmark can change it between runs.
  return ChooseLanePath(std::getenv(kLanePathVariable), DetectCpuFeatures());  // NOLINT(concurrency-mt-unsafe)
}

}  // namespace corvanta
