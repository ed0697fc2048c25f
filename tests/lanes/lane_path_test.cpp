// SPDX-License-Identifier: MIT
#include "engine/lane_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/multi_lane_md5.h"

namespace corvanta {
namespace {

constexpr CpuFeatures kNone{};
constexpr CpuFeatures kSse2Only{true, false};
constexpr CpuFeatures kBoth{true, true};

struct ChoiceCase {
  const char* requested;  // nullptr: the variable is not set
  CpuFeatures features;
  LanePath expected;
  bool noted;
};

// A case prints as its request and the processor's paths, which name the
// test in every build.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
  if (c.requested == nullptr) {
    *out << "unset";
  } else {
    *out << '"' << c.requested << '"';
  }
  *out << " with" << (c.features.sse2 ? " sse2" : "") << (c.features.avx2 ? " avx2" : "")
       << (!c.features.sse2 && !c.features.avx2 ? " neither sse2 nor avx2" : "");
}

class LanePathChoice : public ::testing::TestWithParam<ChoiceCase> {};

// A request the processor can meet is met silently; one it cannot falls to
// the widest narrower path, and one that names no path is ignored, each
// with a note that names the request and the path that runs.
TEST_P(LanePathChoice, FollowsTheRequestWithinTheProcessor) {
  const ChoiceCase& c = GetParam();
  const LaneChoice choice = ChooseLanePath(c.requested, c.features);
  EXPECT_EQ(choice.path, c.expected);
  EXPECT_EQ(!choice.note.empty(), c.noted) << choice.note;
  if (c.noted) {
    EXPECT_NE(choice.note.find(std::string(kLanePathVariable) + "=" + c.requested), std::string::npos) << choice.note;
    EXPECT_NE(choice.note.find(LanePathName(c.expected)), std::string::npos) << choice.note;
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, LanePathChoice,
                         ::testing::Values(ChoiceCase{nullptr, kBoth, LanePath::kAvx2, false},
                                           ChoiceCase{"", kSse2Only, LanePath::kSse2, false},
                                           ChoiceCase{nullptr, kNone, LanePath::kScalar, false},
                                           ChoiceCase{"scalar", kBoth, LanePath::kScalar, false},
                                           ChoiceCase{"sse2", kBoth, LanePath::kSse2, false},
                                           ChoiceCase{"avx2", kBoth, LanePath::kAvx2, false},
                                           ChoiceCase{"avx2", kSse2Only, LanePath::kSse2, true},
                                           ChoiceCase{"avx2", kNone, LanePath::kScalar, true},
                                           ChoiceCase{"sse2", kNone, LanePath::kScalar, true},
                                           ChoiceCase{"AVX2", kBoth, LanePath::kAvx2, true},
                                           ChoiceCase{"avx512", kSse2Only, LanePath::kSse2, true}));

TEST(LanePaths, HaveTheirLaneCounts) {
  EXPECT_EQ(LaneCount(LanePath::kScalar), 1u);
  EXPECT_EQ(LaneCount(LanePath::kSse2), 8u);
  EXPECT_EQ(LaneCount(LanePath::kAvx2), 16u);
}

#if defined(__x86_64__)
// Every x64 processor has SSE2; one with AVX2 has SSE2 too.
TEST(CpuFeatureDetection, FindsSse2OnX64) {
  const CpuFeatures features = DetectCpuFeatures();
  EXPECT_TRUE(features.sse2);
}
#endif

void SetLanesVariable(const char* value) {
#if defined(_WIN32)
  ASSERT_EQ(_putenv((std::string(kLanePathVariable) + "=" + value).c_str()), 0);
#else
  ASSERT_EQ(setenv(kLanePathVariable, value, 1), 0);
#endif
}

// The variable is read whenever a digest is made without a path, so each
// path can be forced in turn within one process.
TEST(LanesVariable, ForcesEachPathTheProcessorHas) {
  const CpuFeatures features = DetectCpuFeatures();
  for (const LanePath path : {LanePath::kScalar, LanePath::kSse2, LanePath::kAvx2}) {
    SetLanesVariable(LanePathName(path));
    const MultiLaneMd5 digest;
    EXPECT_EQ(digest.Path(), Supports(features, path) ? path : ChooseLanePath(LanePathName(path), features).path)
        << LanePathName(path);
    EXPECT_EQ(digest.Lanes(), LaneCount(digest.Path()));
  }
  SetLanesVariable("");
  EXPECT_EQ(MultiLaneMd5().Path(), ChooseLanePath(nullptr, features).path);
}

}  // namespace
}  // namespace corvanta
