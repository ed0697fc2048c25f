// SPDX-License-Identifier: MIT
#include "operations/streamed_message.h"

#include "operations/text_encoding.h"

namespace corvanta {

// Feeds bytes and encoded texts into one running MD5 and keeps at most one high surrogate back
// between calls. Input that does not continue that surrogate first has it digested as a
// replacement character.
void StreamedMessage::Reset() {
  md5_.Reset();
  waiting_.reset();
}

void StreamedMessage::AddBytes(std::span<const std::uint8_t> bytes) {
  EndWaitingSurrogate();
  md5_.Update(bytes);
}

void StreamedMessage::AddText(const StringText& text, TextEncoding encoding, std::string_view argument) {
  const bool continues = waiting_ && waiting_->encoding == encoding;
  // Encoding may raise, so it runs before the digest or the waiting surrogate is touched.
  const EncodedText piece(text, encoding, argument, continues ? waiting_->unit : OLECHAR{0});
  if (!continues) {
    EndWaitingSurrogate();
  }
  md5_.Update(piece.Bytes());
  waiting_.reset();
  if (piece.Carried() != 0) {
    waiting_ = WaitingSurrogate{piece.Carried(), encoding};
  }
}

Md5Bytes StreamedMessage::Finish() {
  EndWaitingSurrogate();
  return md5_.Finish();
}

void StreamedMessage::EndWaitingSurrogate() {
  if (waiting_) {
    md5_.Update(ReplacementBytes(waiting_->encoding));
    waiting_.reset();
  }
}

}  // namespace corvanta
