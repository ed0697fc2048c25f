// SPDX-License-Identifier: MIT
#include "ansi.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "component/platform/windows_1252_table.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr UINT kWindows1252 = 1252;

// The byte of every UTF-16 unit that the system's conversion writes, in one
// table over all 65,536 units (128 KiB, of which a text touches the few
// lines of its characters); kNone marks a unit that takes the default
// character. Without a bound to check, a unit is one load.
constexpr std::uint16_t kNone = 0x100;
constexpr std::size_t kUnits = 0x10000;

struct ByteTable {
  std::uint16_t bytes[kUnits] = {};
};

constexpr ByteTable MakeByteTable() {
  ByteTable table;
  for (std::size_t c = 0; c < kUnits; ++c) {
    table.bytes[c] = kNone;
  }
  for (const corvanta::windows_1252::Run& run : corvanta::windows_1252::kRuns) {
    for (unsigned k = 0; k < run.count; ++k) {
      table.bytes[run.first + k] = static_cast<std::uint16_t>(run.byte + k);
    }
  }
  return table;
}

constexpr ByteTable kBytes = MakeByteTable();

// The byte of one UTF-16 unit, or kNone. Each half of a surrogate pair is
// converted on its own, as the system does.
inline unsigned ByteOfUnit(WCHAR unit) { return kBytes.bytes[unit]; }

// Units below 0x100 other than 0x80 to 0x9F are their own bytes. The text
// is narrowed 64 units at a time, 16 to a chunk, in vector registers where
// the processor has SSE2; then each run of 8 of those units that holds
// others (the euro sign, quotes, dashes, letters written by best fit ...)
// is converted again, unit by unit through the table.
constexpr std::size_t kChunk = 16;
constexpr std::size_t kBlock = 4 * kChunk;
constexpr std::size_t kRun = 8;

constexpr bool IsOwnByte(unsigned unit) { return unit < 0x100 && (unit < 0x80 || unit >= 0xA0); }

constexpr bool OwnBytesAreInTheTable() {
  for (unsigned unit = 0; unit < 0x100; ++unit) {
    if (IsOwnByte(unit) && kBytes.bytes[unit] != unit) {
      return false;
    }
  }
  return true;
}
static_assert(OwnBytesAreInTheTable(), "the vector pass writes these units as their own bytes");

// Writes the low byte of each of the chunk's 16 units to `out` when kWrite,
// and returns the units that are not their own bytes, one bit each (bit 0
// for the first unit).
template <bool kWrite>
inline unsigned NarrowChunk(const WCHAR* units, char* out) {
#if defined(__SSE2__)
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 8));
  const __m128i bytes = _mm_packus_epi16(first, second);
  if constexpr (kWrite) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
  }
  // A unit is its own byte when its high byte is 0 (the signed packing
  // keeps every other high byte nonzero) and its low byte is not 0x80 to
  // 0x9F.
  const __m128i high = _mm_packs_epi16(_mm_srli_epi16(first, 8), _mm_srli_epi16(second, 8));
  const __m128i c1 = _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xE0))),
                                    _mm_set1_epi8(static_cast<char>(0x80)));
  const auto above = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128()))) ^ 0xFFFFU;
  return above | static_cast<unsigned>(_mm_movemask_epi8(c1));
#else
  unsigned others = 0;
  for (std::size_t k = 0; k < kChunk; ++k) {
    if constexpr (kWrite) {
      out[k] = static_cast<char>(units[k]);
    }
    others |= IsOwnByte(units[k]) ? 0U : 1U << k;
  }
  return others;
#endif
}

// How many of the `count` units have a byte, from the first on; their
// bytes are written to `out` when kWrite.
template <bool kWrite>
inline std::size_t LookUpUnits(const WCHAR* units, std::size_t count, char* out) {
  for (std::size_t k = 0; k < count; ++k) {
    const unsigned byte = ByteOfUnit(units[k]);
    if (byte == kNone) {
      return k;
    }
    if constexpr (kWrite) {
      out[k] = static_cast<char>(byte);
    }
  }
  return count;
}

// How many units from the front, up to `limit`, have a byte of their own;
// their bytes are written to `out` when kWrite. This is the whole of most
// texts.
template <bool kWrite>
std::size_t DirectRunOf(const WCHAR* text, std::size_t limit, char* out) {
  const auto at = [out](std::size_t i) { return kWrite ? out + i : nullptr; };
  std::size_t i = 0;
  for (; i + kBlock <= limit; i += kBlock) {
    std::uint64_t others = 0;
    for (std::size_t k = 0; k < kBlock; k += kChunk) {
      others |= std::uint64_t{NarrowChunk<kWrite>(text + i + k, at(i + k))} << k;
    }
    for (std::size_t k = 0; others != 0; k += kRun, others >>= kRun) {
      if ((others & 0xFFU) != 0) {
        const std::size_t converted = LookUpUnits<kWrite>(text + i + k, kRun, at(i + k));
        if (converted < kRun) {
          return i + k + converted;
        }
      }
    }
  }
  for (; i + kChunk <= limit; i += kChunk) {
    if (NarrowChunk<kWrite>(text + i, at(i)) != 0) {
      const std::size_t converted = LookUpUnits<kWrite>(text + i, kChunk, at(i));
      if (converted < kChunk) {
        return i + converted;
      }
    }
  }
  // The last few units of the text.
  return i + LookUpUnits<kWrite>(text + i, limit - i, at(i));
}

std::size_t DirectRun(const WCHAR* text, std::size_t limit, char* out) {
  return out != nullptr ? DirectRunOf<true>(text, limit, out) : DirectRunOf<false>(text, limit, nullptr);
}

}  // namespace

UINT GetACP() { return kWindows1252; }

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, const WCHAR* lpWideCharStr, int cchWideChar, char* lpMultiByteStr,
                        int cbMultiByte, const char* lpDefaultChar, BOOL* lpUsedDefaultChar) {
  if ((CodePage != CP_ACP && CodePage != kWindows1252) || dwFlags != 0 || lpWideCharStr == nullptr ||
      cchWideChar == 0 || cbMultiByte < 0 || (cbMultiByte > 0 && lpMultiByteStr == nullptr)) {
    return 0;
  }
  std::size_t length = 0;
  if (cchWideChar < 0) {
    while (lpWideCharStr[length] != 0) {
      ++length;
    }
    ++length;  // the terminator is converted too
  } else {
    length = static_cast<std::size_t>(cchWideChar);
  }
  const char defaultChar =
      lpDefaultChar != nullptr ? *lpDefaultChar : static_cast<char>(corvanta::windows_1252::kDefaultByte);
  if (lpUsedDefaultChar != nullptr) {
    *lpUsedDefaultChar = FALSE;
  }
  constexpr std::size_t kMostBytes = 0x7FFFFFFF;
  std::size_t written = 0;
  std::size_t i = 0;
  while (i < length) {
    // The characters with a byte of their own, as far as the buffer and
    // the count allow ...
    std::size_t limit = std::min(length - i, kMostBytes - written);
    if (cbMultiByte > 0) {
      limit = std::min(limit, static_cast<std::size_t>(cbMultiByte) - written);
    }
    const std::size_t run = DirectRun(lpWideCharStr + i, limit, cbMultiByte > 0 ? lpMultiByteStr + written : nullptr);
    i += run;
    written += run;
    if (i == length) {
      break;
    }
    // ... then one that is not: a unit without a byte, or one past the end
    // of the buffer.
    unsigned byte = ByteOfUnit(lpWideCharStr[i]);
    if (byte == kNone) {
      byte = static_cast<unsigned char>(defaultChar);
      if (lpUsedDefaultChar != nullptr) {
        *lpUsedDefaultChar = TRUE;
      }
    }
    if (cbMultiByte > 0) {
      if (written == static_cast<std::size_t>(cbMultiByte)) {
        return 0;
      }
      lpMultiByteStr[written] = static_cast<char>(byte);
    }
    if (written == kMostBytes) {
      return 0;
    }
    ++written;
    ++i;
  }
  return static_cast<int>(written);
}
