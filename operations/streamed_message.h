// SPDX-License-Identifier: MIT
// The message that Digest streams: bytes and pieces of texts added in
// turn, digested with the standard MD5. A high surrogate that ends a piece
// of text waits for the next piece: an UpdateText in the same UTF encoding
// whose first unit completes the pair joins them, so that a text streamed
// in pieces has the digest of the whole, wherever it is cut. Anything else
// that comes first (bytes, a text in another encoding, the end of the
// message) leaves the surrogate lone: it becomes U+FFFD. Reset drops it.
//
// A value, like the context it holds: each member either does all it does
// or raises before changing anything.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "component/platform/platform.h"
#include "engine/standard_md5.h"

namespace corvanta {

// Of operations/text_encoding.h.
enum class TextEncoding;
struct StringText;

class StreamedMessage {
 public:
  // Starts a new message, dropping a waiting surrogate.
  void Reset();

  // Adds `bytes`.
  void AddBytes(std::span<const std::uint8_t> bytes);

  // Adds the text argument `argument` in `encoding` (errors as EncodedText
  // raises them).
  void AddText(const StringText& text, TextEncoding encoding, std::string_view argument);

  // The digest of the message; then starts a new one.
  Md5Bytes Finish();

  // The bytes added since the last Reset or Finish; a waiting surrogate is
  // not yet among them.
  std::uint64_t TotalBytes() const { return md5_.TotalBytes(); }

 private:
  struct WaitingSurrogate {
    OLECHAR unit;
    TextEncoding encoding;
  };

  // Adds a waiting surrogate as the U+FFFD it now is.
  void EndWaitingSurrogate();

  StandardMd5 md5_;
  std::optional<WaitingSurrogate> waiting_;
};

}  // namespace corvanta
