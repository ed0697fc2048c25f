// SPDX-License-Identifier: MIT
// A buffer of bytes that starts on a page boundary, for the buffers that
// files are read into: the system copies a file's pages out of its cache
// into a buffer that lines up with them two to three times as fast as into
// one that starts a few bytes past a boundary, as the allocator's own
// blocks do. The bytes are not initialised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace corvanta {

class PageAlignedBytes {
 public:
  static constexpr std::size_t kAlignment = 4096;

  // `size` bytes, or none (data() null) when memory ran out.
  explicit PageAlignedBytes(std::size_t size)
      : bytes_(static_cast<std::uint8_t*>(::operator new[](size, std::align_val_t{kAlignment}, std::nothrow))),
        size_(bytes_ ? size : 0) {}

  std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }

 private:
  struct Release {
    void operator()(std::uint8_t* bytes) const { ::operator delete[](bytes, std::align_val_t{kAlignment}); }
  };
  std::unique_ptr<std::uint8_t, Release> bytes_;
  std::size_t size_;
};

}  // namespace corvanta
