// MD5(SourceString): the digest text of a text converted to the system's
// default ANSI code page, fed through the object's own context.
//
// Every text that the member accepts converts to at most 32,767 bytes, the
// most that one MD5Update takes, so those bytes are made in a buffer on the
// stack and nothing is allocated. A text that is all ASCII has the same
// bytes in every ANSI code page, one per character, and is narrowed unit
// for unit in one pass; any other text goes through the platform's
// conversion into the same buffer. Only a text whose bytes do not fit, and
// which MD5Update will refuse with error 6, is converted by
// StringToAnsiBytes into bytes of its own length, so that MD5Update fails
// on exactly the bytes, and leaves exactly the fields, that it always did.
#include <cstdint>

#include "engine/digest_object.h"
#include "engine/message_limits.h"

namespace corvanta {

namespace {

constexpr auto kBufferBytes = static_cast<std::size_t>(kLargestPiece);

// Every code page writes each character, a surrogate pair included, with
// at least one byte: a text of more units than this cannot fit the buffer.
constexpr std::size_t kMostUnitsThatMayFit = 2 * kBufferBytes;

// Writes the low byte of each unit to `out`; true when every unit was
// below 0x80, so that the bytes are the text's in any ANSI code page.
bool NarrowAscii(TextView text, std::uint8_t* out) {
  // 16 bits wide, as the units are, so that the loop runs in vector lanes.
  OLECHAR seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const OLECHAR unit = text[i];
    out[i] = static_cast<std::uint8_t>(unit);
    seen = static_cast<OLECHAR>(seen | unit);
  }
  return seen < 0x80;
}

// The number of bytes of `text` in the buffer, or -1 when they do not fit.
std::int32_t ConvertIntoBuffer(TextView text, std::uint8_t (&buffer)[kBufferBytes]) {
  if (text.empty()) {
    return 0;
  }
  if (text.size() > kMostUnitsThatMayFit) {
    return -1;
  }
  if (text.size() <= kBufferBytes && NarrowAscii(text, buffer)) {
    return static_cast<std::int32_t>(text.size());
  }
  const int written =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), reinterpret_cast<char*>(buffer),
                          static_cast<int>(kBufferBytes), nullptr, nullptr);
  return written > 0 ? written : -1;
}

}  // namespace

AnsiText DigestObject::StringToAnsiBytes(TextView InputString) { return AnsiText(InputString); }

DigestText DigestObject::MD5(TextView SourceString) {
  MD5Init();
  {
    // The converted bytes are released before MD5Final, and on every exit.
    std::uint8_t buffer[kBufferBytes];
    const std::int32_t length = ConvertIntoBuffer(SourceString, buffer);
    if (length >= 0) {
      MD5Update(length, ByteArray(buffer, 0, static_cast<std::uint32_t>(length)));
    } else {
      const AnsiText bytes = StringToAnsiBytes(SourceString);
      MD5Update(bytes.Length(), bytes.Bytes());
    }
  }
  MD5Final();
  return GetValues();
}

}  // namespace corvanta
