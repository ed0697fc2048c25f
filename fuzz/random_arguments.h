// SPDX-License-Identifier: MIT
// Random arguments for calls through IDispatch: texts, variants by value
// and by reference, and arrays made through the platform with random
// dimensions, bounds and element types. Every pointer in them is sound or
// null where the automation types allow null.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "component/platform/platform.h"
#include "fuzz/fuzz_input.h"

namespace corvanta::fuzz {

using Text = std::basic_string<OLECHAR>;

Text Widen(std::string_view ascii);

// Short texts from pieces that matter: digits, names, paths that name no
// file or no regular file, NULs, surrogates and characters outside
// Windows-1252.
Text MakeText(FuzzInput& input);

// A text, or now and then the null text.
BSTR MakeBstr(FuzzInput& input);

// An array of 1 to 3 dimensions with random bounds and elements of one of
// several types; `elementType` tells which.
SAFEARRAY* MakeArray(FuzzInput& input, VARTYPE& elementType);

class Arguments {
 public:
  static constexpr std::size_t kMost = 4;

  Arguments() {
    for (VARIANT& v : values_) {
      VariantInit(&v);
    }
    for (VARIANT& v : cells_) {
      VariantInit(&v);
    }
  }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  ~Arguments() {
    for (VARIANT& v : values_) {
      VariantClear(&v);
    }
    for (VARIANT& v : cells_) {
      VariantClear(&v);
    }
    for (BSTR text : texts_) {
      SysFreeString(text);
    }
    for (SAFEARRAY* array : arrays_) {
      SafeArrayDestroy(array);
    }
  }

  VARIANT* Values() { return values_.data(); }

  void Make(FuzzInput& input, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      MakeValue(input, values_[i], i, 0);
    }
  }

 private:
  void MakeValue(FuzzInput& input, VARIANT& value, std::size_t i, int depth);

  std::array<VARIANT, kMost> values_{};
  std::array<VARIANT, kMost * 2> cells_{};
  std::array<LONG, kMost> longs_{};
  std::array<BSTR, kMost> texts_{};
  std::array<SAFEARRAY*, kMost> arrays_{};
};

}  // namespace corvanta::fuzz
