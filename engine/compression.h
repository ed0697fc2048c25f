// The MD5 compression function over whole 64-byte blocks, in the fastest
// variant that this processor runs. Every variant gives the same state.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvanta {

// Runs `count` consecutive 64-byte blocks into the chaining state
// {A, B, C, D}.
void CompressBlocks(std::uint32_t state[4], const std::uint8_t* blocks, std::size_t count);

// The name of the variant that CompressBlocks runs here.
const char* CompressionVariant();

}  // namespace corvanta
