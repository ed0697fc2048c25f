// SPDX-License-Identifier: MIT
// Checked element access. Arrays are addressed by their own indices: a
// one-dimensional array with lower bound L and n elements has the indices
// L to L + n - 1. An array without elements, one that is not
// one-dimensional, or an index outside the bounds raises error 9.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "component/platform/platform.h"
#include "runtime_error.h"

namespace corvanta {

// A read-only view of a one-dimensional array of `Element`s.
template <typename Element>
class ArrayView {
 public:
  // An array without elements: every access raises error 9.
  constexpr ArrayView() = default;
  constexpr ArrayView(const Element* data, std::int32_t lowerBound, std::uint32_t count)
      : data_(count == 0 ? nullptr : data), lowerBound_(lowerBound), count_(data == nullptr ? 0 : count) {}

  // A null pointer, an array that is not one-dimensional, one whose
  // elements are not of Element's size and one without data all read as
  // an array without elements.
  static ArrayView FromSafeArray(const SAFEARRAY* array) {
    if (array == nullptr || array->cDims != 1 || array->cbElements != sizeof(Element) || array->pvData == nullptr) {
      return {};
    }
    return {static_cast<const Element*>(array->pvData), array->rgsabound[0].lLbound, array->rgsabound[0].cElements};
  }

  std::int32_t LowerBound() const { return lowerBound_; }
  std::uint32_t Count() const { return count_; }

  // How many consecutive indices, starting at `first`, the array has.
  std::int64_t AvailableFrom(std::int64_t first) const {
    const std::int64_t end = std::int64_t{lowerBound_} + count_;
    if (count_ == 0 || first < lowerBound_ || first >= end) {
      return 0;
    }
    return end - first;
  }

  const Element& At(std::int64_t index) const {
    if (AvailableFrom(index) == 0) {
      Raise(ErrorNumber::SubscriptOutOfRange);
    }
    return data_[index - lowerBound_];
  }

  // The address of an element whose index the caller has checked.
  const Element* Address(std::int64_t index) const { return data_ + (index - lowerBound_); }

 private:
  const Element* data_ = nullptr;
  std::int32_t lowerBound_ = 0;
  std::uint32_t count_ = 0;
};

// A byte array, the InputBuffer of MD5Update and the blocks of the transform.
using ByteArray = ArrayView<std::uint8_t>;

// A local fixed array with the indices 0 to N - 1, zero-filled when it is
// created and released with the scope that holds it.
template <typename T, std::size_t N>
class LocalArray {
 public:
  T& At(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(N)) {
      Raise(ErrorNumber::SubscriptOutOfRange);
    }
    return items_[static_cast<std::size_t>(index)];
  }

  T* Data() { return items_.data(); }
  const T* Data() const { return items_.data(); }
  static constexpr std::size_t Size() { return N; }

  ByteArray View() const requires(sizeof(T) == 1) {
    return {reinterpret_cast<const std::uint8_t*>(items_.data()), 0, static_cast<std::uint32_t>(N)};
  }

 private:
  std::array<T, N> items_{};
};

}  // namespace corvanta
