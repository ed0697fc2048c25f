// Picks the compression variant once, on first use.
#include "engine/compression.h"

#include "engine/round_steps.h"

namespace corvanta {

void CompressBlocks(std::uint32_t state[4], const std::uint8_t* blocks, std::size_t count) {
  rounds::CompressBlocks(state, blocks, count);
}

const char* CompressionVariant() { return "portable"; }

}  // namespace corvanta
