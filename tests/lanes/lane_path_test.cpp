// SPDX-License-Identifier: MIT
#include "engine/lane_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/multi_lane_md5.h"

namespace corvanta {
namespace {

constexpr CpuFeatures kNone{};
constexpr CpuFeatures kSse2Only{true, false, false};
constexpr CpuFeatures kBoth{true, true, false};
constexpr CpuFeatures kAll{true, true, true};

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
       << (c.features.avx512 ? " avx512" : "")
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

INSTANTIATE_TEST_SUITE_P(
    Requests, LanePathChoice,
    ::testing::Values(
        ChoiceCase{nullptr, kBoth, LanePath::kAvx2, false}, ChoiceCase{"", kSse2Only, LanePath::kSse2, false},
        ChoiceCase{nullptr, kNone, LanePath::kScalar, false}, ChoiceCase{"scalar", kBoth, LanePath::kScalar, false},
        ChoiceCase{"sse2", kBoth, LanePath::kSse2, false}, ChoiceCase{"avx2", kBoth, LanePath::kAvx2, false},
        ChoiceCase{"avx2", kSse2Only, LanePath::kSse2, true}, ChoiceCase{"avx2", kNone, LanePath::kScalar, true},
        ChoiceCase{"sse2", kNone, LanePath::kScalar, true}, ChoiceCase{"AVX2", kBoth, LanePath::kAvx2, true},
        ChoiceCase{nullptr, kAll, LanePath::kAvx512, false}, ChoiceCase{"", kAll, LanePath::kAvx512, false},
        ChoiceCase{"avx512", kAll, LanePath::kAvx512, false}, ChoiceCase{"avx2", kAll, LanePath::kAvx2, false},
        ChoiceCase{"sse2", kAll, LanePath::kSse2, false}, ChoiceCase{"scalar", kAll, LanePath::kScalar, false},
        ChoiceCase{"avx512", kBoth, LanePath::kAvx2, true}, ChoiceCase{"avx512", kSse2Only, LanePath::kSse2, true},
        ChoiceCase{"avx512", kNone, LanePath::kScalar, true}, ChoiceCase{"avx-512", kAll, LanePath::kAvx512, true}));

TEST(LanePaths, HaveTheirLaneCounts) {
  EXPECT_EQ(LaneCount(LanePath::kScalar), 1u);
  EXPECT_EQ(LaneCount(LanePath::kSse2), 8u);
  EXPECT_EQ(LaneCount(LanePath::kAvx2), 16u);
  EXPECT_EQ(LaneCount(LanePath::kAvx512), 32u);
}

#if defined(__x86_64__)
// Every x64 processor has SSE2; one with AVX2 has SSE2 too, and one with
// AVX-512 has AVX2.
TEST(CpuFeatureDetection, FindsSse2OnX64) {
  const CpuFeatures features = DetectCpuFeatures();
  EXPECT_TRUE(features.sse2);
  if (features.avx512) {
    EXPECT_TRUE(features.avx2);
  }
}
#endif

struct FeatureCase {
  const char* what;
  CpuidWords words;
  CpuFeatures expected;
};

constexpr std::uint32_t kSse2Bit = 1u << 26;                      // leaf 1, EDX
constexpr std::uint32_t kAvxWithXsave = (1u << 27) | (1u << 28);  // leaf 1, ECX: OSXSAVE and AVX
constexpr std::uint32_t kAvx2Bit = 1u << 5;                       // leaf 7, EBX
constexpr std::uint32_t kAvx512Bit = 1u << 16;                    // leaf 7, EBX
constexpr std::uint64_t kYmmSaved = 0x7;                          // x87, XMM, YMM
constexpr std::uint64_t kZmmSaved = 0xE7;                         // and opmask, ZMM0-15's upper halves, ZMM16-31

// A vector path counts only when the system saves its registers: a
// processor with AVX-512 under a system that saves no ZMM state (as some
// hypervisors and emulators leave it) has AVX2 and not AVX-512.
TEST(CpuFeatureDetection, NeedsTheSystemToSaveTheRegisters) {
  const FeatureCase cases[] = {
      {"nothing", {}, {false, false, false}},
      {"SSE2 alone", {0, kSse2Bit, 0, 0}, {true, false, false}},
      {"every path, every state saved",
       {kAvxWithXsave, kSse2Bit, kAvx2Bit | kAvx512Bit, kZmmSaved},
       {true, true, true}},
      {"AVX-512 without the ZMM state",
       {kAvxWithXsave, kSse2Bit, kAvx2Bit | kAvx512Bit, kYmmSaved},
       {true, true, false}},
      {"AVX-512 with ZMM16-31 alone unsaved",
       {kAvxWithXsave, kSse2Bit, kAvx2Bit | kAvx512Bit, kZmmSaved & ~std::uint64_t{0x80}},
       {true, true, false}},
      {"no YMM state", {kAvxWithXsave, kSse2Bit, kAvx2Bit | kAvx512Bit, 0x3}, {true, false, false}},
      {"no OSXSAVE", {1u << 28, kSse2Bit, kAvx2Bit | kAvx512Bit, kZmmSaved}, {true, false, false}},
      {"AVX2 without AVX-512", {kAvxWithXsave, kSse2Bit, kAvx2Bit, kZmmSaved}, {true, true, false}},
  };
  for (const FeatureCase& c : cases) {
    const CpuFeatures features = FeaturesFrom(c.words);
    EXPECT_EQ(features.sse2, c.expected.sse2) << c.what;
    EXPECT_EQ(features.avx2, c.expected.avx2) << c.what;
    EXPECT_EQ(features.avx512, c.expected.avx512) << c.what;
  }
}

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
  for (const LanePath path : kEveryLanePath) {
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
