// SPDX-License-Identifier: MIT
// MD5(SourceString): the digest text of a text converted to the system's
// default ANSI code page, fed through the object's own context.
//
// Every text that the member accepts converts to at most 32,767 bytes, the
// most that one MD5Update takes, so those bytes are made in a buffer on the
// stack and nothing is allocated. A text that is all ASCII has the same
// bytes in every ANSI code page, one per character, and is narrowed unit
// for unit in one pass; any other text goes through the platform's
// conversion into the same buffer, from where its leading ASCII ends. Only
// a text whose bytes do not fit, and which MD5Update will refuse with
// error 6, is converted by StringToAnsiBytes into bytes of its own length,
// so that MD5Update fails on those bytes and leaves the fields as its
// checks leave them for a message of that length.
#include "operations/string_digest.h"

#include <cstdint>

#include "component/runtime/message_limits.h"

namespace corvanta {

namespace {

constexpr auto kBufferBytes = static_cast<std::size_t>(kLargestPiece);

// Every code page writes each character, a surrogate pair included, with
// at least one byte: a text of more units than this cannot fit the buffer.
constexpr std::size_t kMostUnitsThatMayFit = 2 * kBufferBytes;

// Writes the low byte of each unit to `out` for as long as the units are
// below 0x80, 128 at a time, and returns how many units from the front are
// known to be ASCII: all of them, or a multiple of 128. Their bytes are the
// text's in any ANSI code page, one per character.
std::size_t NarrowAscii(TextView text, std::uint8_t* out) {
  constexpr std::size_t kRun = 128;
  std::size_t done = 0;
  for (; done + kRun <= text.size(); done += kRun) {
    const OLECHAR* units = text.data() + done;
    std::uint8_t* bytes = out + done;
    // 16 bits wide, as the units are, so that the run goes in vector lanes.
    OLECHAR seen = 0;
    for (std::size_t k = 0; k < kRun; ++k) {
      bytes[k] = static_cast<std::uint8_t>(units[k]);
      seen = static_cast<OLECHAR>(seen | units[k]);
    }
    if (seen >= 0x80) {
      return done;
    }
  }
  OLECHAR seen = 0;
  for (std::size_t k = done; k < text.size(); ++k) {
    out[k] = static_cast<std::uint8_t>(text[k]);
    seen = static_cast<OLECHAR>(seen | text[k]);
  }
  return seen < 0x80 ? text.size() : done;
}

// The number of bytes of `text` in the buffer, or -1 when they do not fit.
// The conversion is stateless, and the text is cut after an ASCII unit: the
// platform converts what follows its leading ASCII into the rest of the
// buffer, and the bytes are those of the whole text.
std::int32_t ConvertIntoBuffer(TextView text, std::uint8_t (&buffer)[kBufferBytes]) {
  if (text.empty()) {
    return 0;
  }
  if (text.size() > kMostUnitsThatMayFit) {
    return -1;
  }
  const std::size_t ascii = NarrowAscii(text.substr(0, kBufferBytes), buffer);
  if (ascii == text.size()) {
    return static_cast<std::int32_t>(ascii);
  }
  if (ascii == kBufferBytes) {
    return -1;
  }
  const TextView rest = text.substr(ascii);
  const int written = WideCharToMultiByte(CP_ACP, 0, rest.data(), static_cast<int>(rest.size()),
                                          reinterpret_cast<char*>(buffer + ascii),
                                          static_cast<int>(kBufferBytes - ascii), nullptr, nullptr);
  return written > 0 ? static_cast<std::int32_t>(ascii) + written : -1;
}

}  // namespace

AnsiText StringToAnsiBytes(TextView InputString) { return AnsiText(InputString); }

DigestText MD5(DigestObject& object, TextView SourceString) {
  object.MD5Init();
  {
    // The converted bytes are released before MD5Final, and on every exit.
    std::uint8_t buffer[kBufferBytes];
    const std::int32_t length = ConvertIntoBuffer(SourceString, buffer);
    if (length >= 0) {
      object.MD5Update(length, ByteArray(buffer, 0, static_cast<std::uint32_t>(length)));
    } else {
      const AnsiText bytes = StringToAnsiBytes(SourceString);
      object.MD5Update(bytes.Length(), bytes.Bytes());
    }
  }
  object.MD5Final();
  return object.GetValues();
}

}  // namespace corvanta
