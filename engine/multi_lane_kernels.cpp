// SPDX-License-Identifier: MIT
// Which block function of the multi-lane digest each path runs.
#include "engine/multi_lane_kernels.h"

namespace corvanta {

// Dispatches by path to the block functions, with the scalar compression as the fallback after
// each switch. MultiLaneMd5 sizes its group arrays by GroupLanes and passes them to CompressGroup,
// while its full lane arrays go to CompressLanes.
std::size_t GroupLanes(LanePath path) {
  switch (path) {
    case LanePath::kAvx512:
      return kAvx512Group;
    case LanePath::kAvx2:
      return kAvx2Group;
    case LanePath::kSse2:
      return kSse2Group;
    case LanePath::kScalar:
      break;
  }
  return 1;
}

void CompressLanes(LanePath path, std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  switch (path) {
    case LanePath::kAvx512:
      CompressLanesAvx512(state, blocks, count);
      return;
    case LanePath::kAvx2:
      CompressLanesAvx2(state, blocks, count);
      return;
    case LanePath::kSse2:
      CompressLanesSse2(state, blocks, count);
      return;
    case LanePath::kScalar:
      break;
  }
  CompressLanesScalar(state, LaneCount(LanePath::kScalar), blocks, count);
}

// The state's stride here is GroupLanes(path), not LaneCount(path): for kAvx2, word w of lane i is
// at state[8 * w + i], where CompressLanes has it at state[16 * w + i].
void CompressGroup(LanePath path, std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  switch (path) {
    case LanePath::kAvx512:
      CompressGroupAvx512(state, blocks, count);
      return;
    case LanePath::kAvx2:
      CompressGroupAvx2(state, blocks, count);
      return;
    case LanePath::kSse2:
      CompressGroupSse2(state, blocks, count);
      return;
    case LanePath::kScalar:
      break;
  }
  CompressLanesScalar(state, GroupLanes(LanePath::kScalar), blocks, count);
}

}  // namespace corvanta
