// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "component/runtime/file_access.h"
#include "operations/file_digest.h"
#include "support/engine_support.h"
#include "support/temp_directory.h"
#if !defined(_WIN32)
#include "support/without_root.h"
#endif

namespace corvanta {
namespace {

using testing::Ascii;
using testing::PathText;
using testing::RegisterTexts;
using testing::TempDirectory;
using Strings = std::vector<std::string>;

// The registers as MD5Init leaves them.
const Strings kStartRegisters{"1732584193", "-271733879", "-1732584194", "271733878"};

// Runs Md5_File over real files and odd paths, and compares its 16 hexadecimal digits with known
// ones. Tests reach it through DigestOf or DigestOfText, which use the fixture's one DigestObject,
// so state carries over from call to call inside a test, though each test starts with a fresh
// fixture. An empty result means failure, and the helper then also checks that the context is back
// at its start values with its block buffer untouched.
std::string Letters(std::size_t count) { return std::string(count, 'a'); }

// The values repeat every 251 bytes, which lines up with neither 64-byte records nor 65,536-byte
// chunks: byte 0 is 3 but byte 65,536 is 178. A chunk read twice or out of place therefore changes
// the digest.
std::vector<std::uint8_t> Pattern(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) % 251);
  }
  return bytes;
}

std::vector<std::uint8_t> EveryByteDescendingThreeTimes() {
  std::vector<std::uint8_t> bytes;
  for (int round = 0; round < 3; ++round) {
    // The counter is an int because an unsigned byte would never fall below 0 and the loop would
    // not end.
    for (int value = 255; value >= 0; --value) {
      bytes.push_back(static_cast<std::uint8_t>(value));
    }
  }
  return bytes;
}

class FileDigest : public ::testing::Test {
 protected:
  // Md5_File of `path`, checking the context it leaves when it gives no digest.
  std::string DigestOf(const std::filesystem::path& path) { return DigestOfText(PathText(path)); }

  // Takes the path as UTF-16 text, so that a test can pass one with a NUL or a lone surrogate in
  // it.
  std::string DigestOfText(const Utf16Text& path) {
    // A marker laid down before the call: if its first and last bytes survive a failure, the
    // failed call has not filled the buffer.
    object_.BlockBuffer.fill(0x5A);
    const std::string digest = Ascii(Md5_File(object_, path));
    if (digest.empty()) {
      EXPECT_EQ(RegisterTexts(object_), kStartRegisters) << "registers after a failure";
      EXPECT_EQ(object_.TotalBytes, 0) << "TotalBytes after a failure";
      EXPECT_EQ(object_.BlockBuffer[0], 0x5A) << "BlockBuffer after a failure";
      EXPECT_EQ(object_.BlockBuffer[63], 0x5A) << "BlockBuffer after a failure";
    }
    return digest;
  }

  TempDirectory dir_;
  DigestObject object_;
};

// The lengths sit around the padding's limits. 55 letters, the 0x80 byte and 8 bytes of length
// fill one record exactly; 56 letters need a second, and 119 and 120 repeat this one record later.
TEST_F(FileDigest, KnownContents) {
  const struct {
    const char* what;
    std::string bytes;
    // Only half of the MD5 digest, with the third register's bytes before the first's: abc's
    // 900150983cd24fb0d6963f7d28e17f72 becomes D6963F7D90015098.
    const char* digest;
  } cases[] = {
      {"empty", "", "E9800998D41D8CD9"},
      {"abc", "abc", "D6963F7D90015098"},
      {"55 letters", Letters(55), "35855295EF1772B6"},
      {"56 letters", Letters(56), "4C6C19703B0C8AC7"},
      {"63 letters", Letters(63), "550606BEB06521F3"},
      {"64 letters, one record", Letters(64), "5A4A0363014842D4"},
      {"65 letters", Letters(65), "CB859ADAC743A45E"},
      {"119 letters", Letters(119), "E75F6DAB8A7BD073"},
      {"120 letters", Letters(120), "C75FF5055F61C0CC"},
      {"127 letters", Letters(127), "A287641F020406E1"},
      {"128 letters, two records", Letters(128), "93D02180E510683B"},
      {"32,767 letters", Letters(32767), "0E26DBCFF92977CA"},
      {"32,768 letters, past one MD5Update", Letters(32768), "2437F3FB7515E2CA"},
      {"100,000 letters", Letters(100000), "80E606AE1AF6D6F2"},
      {"one zero byte", std::string(1, '\0'), "CDF6349093B885AD"},
      {"a text with a line end", "abc\n", "C83FC3D50BEE89B0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DigestOf(dir_.Write("file", c.bytes)), c.digest) << c.what;
  }
}

TEST_F(FileDigest, RawBytesAcrossReadChunks) {
  std::vector<std::uint8_t> everyByte(256);
  for (int i = 0; i < 256; ++i) {
    everyByte[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  }
  // One pattern serves for all the prefixes below: 65,600 is a chunk and 64 bytes, 131,135 is two
  // chunks and 63 bytes, and 200,003 is three chunks and 3,395 bytes.
  const auto pattern = Pattern(200003);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* digest;
  } cases[] = {
      {"0x00 to 0xFF", everyByte, "63BFAA9EE2C865DB"},
      {"0xFF to 0x00, three times", EveryByteDescendingThreeTimes(), "74767B39C5AF2025"},
      {"65,536 bytes, one whole chunk", {pattern.begin(), pattern.begin() + 65536}, "C1AA2252107FB79B"},
      {"65,600 bytes, a record past the chunk", {pattern.begin(), pattern.begin() + 65600}, "6D62F0A59CD7AABB"},
      {"131,135 bytes, a short record after two chunks",
       {pattern.begin(), pattern.begin() + 131135},
       "16EB04734A7C77B3"},
      {"200,003 bytes", pattern, "64A36B6949168811"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DigestOf(dir_.Write("file", c.bytes)), c.digest) << c.what;
  }
}

TEST_F(FileDigest, LeavesTheFinishedContext) {
  EXPECT_EQ(DigestOf(dir_.Write("abc", "abc")), "D6963F7D90015098");
  // Registers read as signed 32-bit numbers: -1739587184 is 0x98500190, whose bytes, lowest first,
  // are the digest's 90015098.
  EXPECT_EQ(RegisterTexts(object_), (Strings{"-1739587184", "-1336946116", "2101319382", "1920983336"}));
  // The count includes the padding: 3 bytes, 53 of padding and 8 of length. The 65 letters below
  // give 65 + 55 + 8 = 128, not 192, because the count starts again with the call.
  EXPECT_EQ(object_.TotalBytes, 64);
  EXPECT_EQ(DigestOf(dir_.Write("65", Letters(65))), "CB859ADAC743A45E");
  EXPECT_EQ(object_.TotalBytes, 128);
}

TEST_F(FileDigest, DoesNotDependOnWhatCameBefore) {
  const auto path = dir_.Write("digest", "message digest");
  const std::vector<std::uint8_t> junk(100, 7);
  // Leaves a message half done, one whole record and 36 bytes over, which must not leak into the
  // file's digest.
  object_.MD5Init();
  object_.MD5Update(100, testing::View(junk));
  EXPECT_EQ(DigestOf(path), "525A2F31F96B697D");
  object_.TotalBytes = -5;
  object_.Registers = {1, 2, 3, 4};
  EXPECT_EQ(DigestOf(path), "525A2F31F96B697D");
  // A failure in between changes nothing for the next call.
  EXPECT_EQ(DigestOf(dir_.Path() / "missing"), "");
  EXPECT_EQ(DigestOf(path), "525A2F31F96B697D");
}

TEST_F(FileDigest, PathsThatNameNoFileGiveTheEmptyText) {
  const auto existing = dir_.Write("abc", "abc");
  // The part before the NUL names a file that exists, so a path cut off there would give abc's
  // digest instead of the empty text.
  Utf16Text withNul = PathText(existing);
  withNul.push_back(OLECHAR{0});
  withNul += PathText(".more");
  Utf16Text withLoneSurrogate = PathText(dir_.Path() / "a");
  withLoneSurrogate.push_back(static_cast<OLECHAR>(0xD800));
  const struct {
    const char* what;
    Utf16Text path;
  } cases[] = {
      {"a missing file", PathText(dir_.Path() / "missing")},
      {"a missing directory on the way", PathText(dir_.Path() / "missing" / "abc")},
      {"a file used as a directory", PathText(existing / "abc")},
      {"the empty path", Utf16Text()},
      {"a NUL after the name of an existing file", withNul},
      {"a lone surrogate", withLoneSurrogate},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DigestOfText(c.path), "") << c.what;
  }
}

TEST_F(FileDigest, WhatIsNoRegularFileGivesTheEmptyText) {
  EXPECT_EQ(DigestOf(dir_.Path()), "") << "a directory";
#if defined(_WIN32)
  EXPECT_EQ(DigestOfText(OLESTR("NUL")), "") << "a device";
#else
  // This device reads as empty, so without a check of the file's type the result would be the
  // empty message's E9800998D41D8CD9.
  EXPECT_EQ(DigestOf("/dev/null"), "") << "a device";
  // Opening a pipe that no one writes must not wait for a writer.
  const auto fifo = dir_.Path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(DigestOf(fifo), "") << "a named pipe";
#endif
}

TEST_F(FileDigest, NamesOutsideAscii) {
  // The file is created from UTF-8 and looked up from UTF-16, where U+1F600 is the surrogate pair
  // D83D DE00; both must reach the same name.
  dir_.Write(std::filesystem::path(u8"caf\u00E9 \U0001F600.txt"), "abc");
  EXPECT_EQ(DigestOfText(PathText(dir_.Path()) + OLESTR("/caf\u00E9 \U0001F600.txt")), "D6963F7D90015098");
}

#if !defined(_WIN32)
TEST_F(FileDigest, FollowsSymbolicLinks) {
  std::filesystem::create_symlink(dir_.Write("abc", "abc"), dir_.Path() / "link");
  EXPECT_EQ(DigestOf(dir_.Path() / "link"), "D6963F7D90015098");
}

// A file that opens but whose first read fails: reading this process's own
// memory from address 0 is refused with an I/O error.
TEST_F(FileDigest, AFailedReadGivesTheEmptyText) {
  const Utf16Text path = PathText("/proc/self/mem");
  ReadOnlyFile file;
  std::uint8_t byte = 0;
  std::size_t count = 0;
  // Confirms that the open succeeds and the read is what fails; otherwise the empty text could
  // come from a refused open and prove nothing about reads.
  if (file.Open(path) != FileFailure::None || file.Read(&byte, 1, count) != FileFailure::ReadError) {
    GTEST_SKIP() << "/proc/self/mem does not open with a failing read here";
  }
  file.Close();
  EXPECT_EQ(DigestOfText(path), "");
}

// As root, the check runs in a child that has given up root for "nobody".
TEST_F(FileDigest, AFileWithoutReadPermissionGivesTheEmptyText) {
  const auto path = dir_.Write("secret", "abc");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  // Lets another user pass through the directory, so that the refusal comes from the file's own
  // mode.
  ASSERT_EQ(chmod(dir_.Path().c_str(), 0755), 0);
  // The result is an exit status: 77 when the open is not refused for lack of permission, 0 for a
  // pass and 1 for a failure.
  const auto check = [&] {
    ReadOnlyFile file;
    if (file.Open(PathText(path)) != FileFailure::PermissionDenied) {
      return 77;
    }
    // HasFailure brings in the expectations inside DigestOf, since a failure recorded in a child
    // process reaches the parent only through the status.
    return DigestOf(path).empty() && !HasFailure() ? 0 : 1;
  };
  int status = 0;
  ASSERT_NO_FATAL_FAILURE(testing::RunWithoutRoot(check, status));
  if (status == 77) {
    GTEST_SKIP() << "read permission cannot be taken away here";
  }
  EXPECT_EQ(status, 0);
}
#endif

// Sparse files of zero bytes at the limit of MD5Final's bit count.
TEST_F(FileDigest, TheLongestFileIsDigestedAndOneByteMoreGivesTheEmptyText) {
  // 268,435,455 bytes are 2,147,483,640 bits, the last whole-byte count that fits a signed 32-bit
  // number; one byte more makes 2^31.
  EXPECT_EQ(DigestOf(dir_.Sparse("longest", kLongestMessage)), "D2620C8F11049CCF");
  EXPECT_EQ(object_.TotalBytes, 268435520);  // 268,435,455 bytes, 57 of padding, 8 of length
  EXPECT_EQ(DigestOf(dir_.Sparse("too-long", kLongestMessage + 1)), "");
  // The low 32 bits of this size are all zero, so a size cut to 32 bits would pass for an empty
  // file.
  EXPECT_EQ(DigestOf(dir_.Sparse("far-too-long", std::uintmax_t{1} << 33)), "");
}

}  // namespace
}  // namespace corvanta
