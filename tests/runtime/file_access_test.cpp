// SPDX-License-Identifier: MIT
#include "component/runtime/file_access.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "component/runtime/utf8_text.h"
#include "support/temp_directory.h"

namespace corvanta {
namespace {

using testing::PathText;
using testing::TempDirectory;

// Drives ReadOnlyFile and RegularFileLength against real files, each test working in a
// TempDirectory of its own. Open accepts regular files alone and answers other paths with a
// FileFailure, while OpenStream also accepts a device but still refuses a directory. Read needs an
// open file and reports the end as a success with a count of zero, so callers have to look at both
// the result and the count. RegularFileLength takes a path without a ReadOnlyFile and gives
// nothing where Open would give a failure.
TEST(FileAccess, ReadsAFileInChunksToItsEnd) {
  TempDirectory dir;
  const auto path = dir.Write("ten", "0123456789");
  ReadOnlyFile file;
  ASSERT_EQ(file.Open(PathText(path)), FileFailure::None);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Length(), 10);
  std::uint8_t buffer[4] = {};
  std::string read;
  std::size_t count = 0;
  do {
    // Ten bytes need at least three reads of this 4-byte buffer. A failed read leaves the test at
    // once, so the loop can end only on a successful read that found nothing.
    ASSERT_EQ(file.Read(buffer, sizeof buffer, count), FileFailure::None);
    read.append(reinterpret_cast<const char*>(buffer), count);
  } while (count != 0);
  EXPECT_EQ(read, "0123456789");
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  // A closed file gives an error and not a count of zero, which a caller would take for the end of
  // the file.
  EXPECT_EQ(file.Read(buffer, sizeof buffer, count), FileFailure::ReadError);
}

// A regular file's length from its name; nothing for anything else, which
// the caller then opens to find out why.
TEST(FileAccess, TheLengthOfARegularFileByItsName) {
  TempDirectory dir;
  const auto ten = dir.Write("ten", "0123456789");
  EXPECT_EQ(RegularFileLength(PathText(ten)), std::optional<std::int64_t>(10));
  // An empty file has the length 0, which callers must keep apart from no length at all.
  EXPECT_EQ(RegularFileLength(PathText(dir.Write("empty", ""))), std::optional<std::int64_t>(0));
  Utf16Text withNul = PathText(ten);
  // The part before the NUL names the file of ten bytes, so a path cut off at the NUL would give
  // 10 here.
  withNul.push_back(OLECHAR{0});
  const struct {
    const char* what;
    Utf16Text path;
  } nothing[] = {
    {"missing", PathText(dir.Path() / "missing")},
    {"empty", Utf16Text()},
    {"a NUL", withNul},
    {"a file as a directory", PathText(ten / "x")},
    {"a directory", PathText(dir.Path())},
#if defined(_WIN32)
    {"a device", OLESTR("NUL")},
#else
    {"a device", PathText("/dev/null")},
#endif
  };
  for (const auto& c : nothing) {
    EXPECT_EQ(RegularFileLength(c.path), std::nullopt) << c.what;
  }
}

TEST(FileAccess, TellsWhyAPathDoesNotOpen) {
  TempDirectory dir;
  const auto existing = dir.Write("abc", "abc");
  Utf16Text withNul = PathText(existing);
  withNul.push_back(OLECHAR{0});
  const struct {
    const char* what;
    Utf16Text path;
    FileFailure failure;
  } cases[] = {
    {"missing", PathText(dir.Path() / "missing"), FileFailure::NoSuchFile},
    {"empty", Utf16Text(), FileFailure::NoSuchFile},
    {"a NUL", withNul, FileFailure::NoSuchFile},
    {"a file as a directory", PathText(existing / "x"), FileFailure::NoSuchFile},
    {"a directory", PathText(dir.Path()), FileFailure::NotRegularFile},
#if defined(_WIN32)
    {"a device", OLESTR("NUL"), FileFailure::NotRegularFile},
#else
    {"a device", PathText("/dev/null"), FileFailure::NotRegularFile},
#endif
  };
  for (const auto& c : cases) {
    // A new object for each row, so that IsOpen speaks of this failure and not of an earlier open.
    ReadOnlyFile file;
    EXPECT_EQ(file.Open(c.path), c.failure) << c.what;
    EXPECT_FALSE(file.IsOpen()) << c.what;
  }
}

#if !defined(_WIN32)
TEST(FileAccess, OpensANameThatIsNotUtf8ByItsOwnBytes) {
  TempDirectory dir;
  dir.Write("bad\xFF", "abc");
  // EF BF BD is the UTF-8 form of U+FFFD, the character that a lossy conversion puts in place of
  // the byte FF. Such a conversion would open this file instead of the one asked for.
  dir.Write("bad\xEF\xBF\xBD", "xyz");
  ReadOnlyFile file;
  ASSERT_EQ(file.Open(FileNameToUtf16((dir.Path() / "bad\xFF").string())), FileFailure::None);
  EXPECT_EQ(file.Length(), 3);
  // Both files hold three bytes, so only the content tells which of them was opened.
  std::uint8_t buffer[3] = {};
  std::size_t count = 0;
  ASSERT_EQ(file.Read(buffer, sizeof buffer, count), FileFailure::None);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), count), "abc");
}

TEST(FileAccess, TellsANameThatIsTooLong) {
  TempDirectory dir;
  ReadOnlyFile file;
  // 300 bytes exceed the 255 that common file systems allow for one name.
  EXPECT_EQ(file.Open(PathText(dir.Path() / std::string(300, 'a'))), FileFailure::NameTooLong);
  EXPECT_EQ(file.OpenStream(PathText(dir.Path() / std::string(300, 'a'))), FileFailure::NameTooLong);
}

TEST(FileAccess, OpensAStreamOfAnyKindButAFolder) {
  TempDirectory dir;
  const auto path = dir.Write("ten", "0123456789");
  ReadOnlyFile file;
  ASSERT_EQ(file.OpenStream(PathText(path)), FileFailure::None);
  EXPECT_EQ(file.Length(), 10);
  // Opens over the file that is still open, with no Close between: the object moves on to the new
  // one.
  ASSERT_EQ(file.OpenStream(PathText("/dev/null")), FileFailure::None);
  std::uint8_t byte = 0;
  // Starts at 1 so that the zero below must have been written by Read.
  std::size_t count = 1;
  EXPECT_EQ(file.Read(&byte, 1, count), FileFailure::None);
  EXPECT_EQ(count, 0u);
  // The device was open until here, so the failed call must also leave nothing of it open.
  EXPECT_EQ(file.OpenStream(PathText(dir.Path())), FileFailure::NotRegularFile);
  EXPECT_FALSE(file.IsOpen());
}
#endif

TEST(FileAccess, ReportsTheLengthOfASparseFileWithoutReadingIt) {
  TempDirectory dir;
  // 5 GiB is 5,368,709,120 bytes, more than 32 bits hold: a length cut to 32 bits would come out
  // as 1,073,741,824.
  const auto path = dir.Sparse("big", std::uintmax_t{5} << 30);
  ReadOnlyFile file;
  ASSERT_EQ(file.Open(PathText(path)), FileFailure::None);
  EXPECT_EQ(file.Length(), std::int64_t{5} << 30);
}

}  // namespace
}  // namespace corvanta
