// SPDX-License-Identifier: MIT
// The choices of one fuzzing run, read from the front of its input. When
// the input runs out every further choice reads as zero, so that every
// input, however short, makes a complete run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvanta::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(data == nullptr ? 0 : size) {}

  std::uint8_t Byte() { return used_ < size_ ? data_[used_++] : 0; }

  std::uint16_t Uint16() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | Byte() << 8);
  }

  std::uint32_t Uint32() {
    const std::uint32_t low = Uint16();
    return low | std::uint32_t{Uint16()} << 16;
  }

  // The bytes not yet taken, which the run uses as its message.
  const std::uint8_t* Rest() const { return data_ + used_; }
  std::size_t RestSize() const { return size_ - used_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

}  // namespace corvanta::fuzz
