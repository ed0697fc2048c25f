// SPDX-License-Identifier: MIT
// The lanes one after another through the scalar compression, for a
// processor without SSE2.
#include "engine/compression.h"
#include "engine/multi_lane_kernels.h"

namespace corvanta {

void CompressLanesScalar(std::uint32_t* state, std::size_t lanes, const std::uint8_t* const* blocks,
                         std::size_t count) {
  for (std::size_t lane = 0; lane < lanes; ++lane) {
    std::uint32_t words[4] = {state[lane], state[lanes + lane], state[2 * lanes + lane], state[3 * lanes + lane]};
    CompressBlocks(words, blocks[lane], count);
    for (std::size_t w = 0; w < 4; ++w) {
      state[w * lanes + lane] = words[w];
    }
  }
}

}  // namespace corvanta
