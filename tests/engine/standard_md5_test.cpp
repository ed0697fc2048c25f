// SPDX-License-Identifier: MIT
#include "engine/standard_md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/standard_support.h"

namespace corvanta {
namespace {

using testing::BytesOf;
using testing::Hex;

// Checks the streaming MD5 context against known digests and against itself. A message goes in
// through Update, in one piece or many, and Finish pads it, returns the digest and leaves the
// context ready for a new message. Where no fixed digest is given, one way of feeding the bytes is
// compared with another, so the split between calls must not show in the result.
struct Vector {
  std::string message;
  const char* digest;
};

// The test suite of RFC 1321.
const Vector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(StandardMd5, GivesTheRfc1321DigestsInOneCall) {
  for (const auto& v : kRfc1321) {
    EXPECT_EQ(Hex(StandardDigestOf(BytesOf(v.message))), v.digest) << v.message;
  }
}

// Pieces of 1, 2, 3, ... bytes, and pieces of every size from 1 to 130
// over a message that crosses several blocks.
TEST(StandardMd5, GivesTheSameDigestInUnevenPieces) {
  for (const auto& v : kRfc1321) {
    StandardMd5 context;
    std::size_t at = 0;
    // The 80-byte message is at 55 after ten pieces, so the eleventh runs from 55 to 66 and
    // crosses the block end at 64. The empty message skips the loop, so Finish runs with no Update
    // before it.
    for (std::size_t piece = 1; at < v.message.size(); ++piece) {
      const std::size_t count = std::min(piece, v.message.size() - at);
      context.Update(BytesOf(v.message).subspan(at, count));
      at += count;
    }
    // Read before Finish, which sets the count back to zero.
    EXPECT_EQ(context.TotalBytes(), v.message.size());
    EXPECT_EQ(Hex(context.Finish()), v.digest) << v.message;
  }
  const std::string long_message(1000, 'a');
  const std::string whole = Hex(StandardDigestOf(BytesOf(long_message)));
  for (std::size_t piece = 1; piece <= 130; ++piece) {
    StandardMd5 context;
    for (std::size_t at = 0; at < long_message.size(); at += piece) {
      context.Update(BytesOf(long_message).subspan(at, std::min(piece, long_message.size() - at)));
    }
    ASSERT_EQ(Hex(context.Finish()), whole) << "pieces of " << piece;
  }
}

// A million bytes is exactly 15625 blocks of 64, so the padding and the length fill a block of
// their own.
TEST(StandardMd5, DigestsAMillionBytes) {
  const std::string million(1000000, 'a');
  EXPECT_EQ(Hex(StandardDigestOf(BytesOf(million))), "7707d6ae4e027c70eea2a935c2296f21");
}

// Every length around the place where the length field moves to a block
// of its own, compared with the same bytes fed one at a time.
TEST(StandardMd5, PadsEveryLengthAroundTheLengthField) {
  const std::string bytes(200, 'x');
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    StandardMd5 byByte;
    for (std::size_t i = 0; i < length; ++i) {
      byByte.Update(BytesOf(bytes).subspan(i, 1));
    }
    ASSERT_EQ(Hex(byByte.Finish()), Hex(StandardDigestOf(BytesOf(bytes).first(length)))) << length;
  }
  // The loop only shows that two routes agree; these fixed digests pin the result itself. 55
  // bytes, the 0x80 byte and the 8-byte length make exactly 64, while 56 bytes need a second
  // block.
  EXPECT_EQ(Hex(StandardDigestOf(BytesOf(std::string(55, 'x')))), "04364420e25c512fd958a70738aa8f72");
  EXPECT_EQ(Hex(StandardDigestOf(BytesOf(std::string(56, 'x')))), "668a72d5ba17f08e62dabcafad6db14b");
}

TEST(StandardMd5, FinishStartsANewMessageAndResetDropsTheOneUnderWay) {
  StandardMd5 context;
  context.Update(BytesOf("abc"));
  EXPECT_EQ(Hex(context.Finish()), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(context.TotalBytes(), 0u);
  EXPECT_EQ(Hex(context.Finish()), "d41d8cd98f00b204e9800998ecf8427e");
  context.Update(BytesOf("xyz"));
  context.Reset();
  context.Update(BytesOf("a"));
  EXPECT_EQ(Hex(context.Finish()), "0cc175b9c0f1b6a831c399e269772661");
}

// A copy carries on on its own: the original keeps its message.
TEST(StandardMd5, ACopyIsAContextOfItsOwn) {
  StandardMd5 original;
  original.Update(BytesOf("message "));
  StandardMd5 copy = original;
  // The eight bytes so far sit in an unfilled block. If the copy shared that state, this Update
  // would spoil the original's message.
  copy.Update(BytesOf("that is dropped"));
  original.Update(BytesOf("digest"));
  EXPECT_EQ(original.TotalBytes(), 14u);
  EXPECT_EQ(Hex(original.Finish()), "f96b697d7cb7938d525a2f31aaf161d0");
}

}  // namespace
}  // namespace corvanta
