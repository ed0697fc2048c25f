// SPDX-License-Identifier: MIT
// The file stream's reads against the file as it is when each read is
// made: a short read that ends at the length the file had when it was
// opened is its end, and any other count goes on reading, so that a file
// that grew or shrank after the open, or a /proc or sysfs file whose
// length says nothing, still gives every byte that the reads found.
#include "component/runtime/file_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/pattern_bytes.h"
#include "support/temp_directory.h"

namespace corvanta {
namespace {

using testing::PathText;
using testing::Pattern;
using testing::TempDirectory;

using Bytes = std::vector<std::uint8_t>;

// Everything that the stream reads from here on, `piece` bytes a read at
// most.
Bytes ReadRest(FileStream& stream, std::size_t piece) {
  Bytes all;
  Bytes buffer(piece);
  for (;;) {
    const std::size_t count = stream.Read(buffer);
    if (count == 0) {
      return all;
    }
    all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
  }
}

std::string Named(std::string name, std::size_t number) {
  name += std::to_string(number);
  return name;
}

void Append(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << file;
}

Bytes Joined(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Files that keep their length, read in pieces of 4 KiB: empty, shorter
// than a piece, exactly one piece, one byte past it, several pieces. The
// end stays the end however often it is asked for.
TEST(FileStream, ReadsAFileOfEachLengthToItsEnd) {
  constexpr std::size_t kPiece = 4096;
  TempDirectory dir;
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, kPiece - 1, kPiece, kPiece + 1, 3 * kPiece}) {
    SCOPED_TRACE(length);
    const Bytes bytes = Pattern(length, static_cast<std::uint32_t>(length));
    FileStream stream(PathText(dir.Write(Named("f", length), bytes)));
    EXPECT_EQ(ReadRest(stream, kPiece), bytes);
    EXPECT_EQ(stream.BytesRead(), length);
    Bytes buffer(kPiece);
    EXPECT_EQ(stream.Read(buffer), 0U);
    EXPECT_EQ(stream.Read(buffer), 0U);
  }
}

// Bytes appended after the open and before the reads are read: the length
// at the open is no end until a short read stops there.
TEST(FileStream, AFileThatGrewAfterTheOpenIsReadToItsNewEnd) {
  TempDirectory dir;
  const Bytes first = Pattern(4096, 1);
  const Bytes more = Pattern(5000, 2);
  for (const std::size_t piece : {std::size_t{4096}, std::size_t{1000}, std::size_t{65536}}) {
    SCOPED_TRACE(piece);
    const auto file = dir.Write(Named("grows", piece), first);
    FileStream stream(PathText(file));
    Append(file, more);
    EXPECT_EQ(ReadRest(stream, piece), Joined(first, more));
  }
}

// A file cut short after the open ends where it now ends; and one cut short
// and then grown again between two reads is read on past the short read,
// which did not end at the length the open gave.
TEST(FileStream, AFileThatShrankAfterTheOpenIsReadToWhereItEnds) {
  TempDirectory dir;
  const Bytes bytes = Pattern(8192, 3);
  const Bytes kept(bytes.begin(), bytes.begin() + 3000);
  {
    const auto file = dir.Write("shrinks", bytes);
    FileStream stream(PathText(file));
    std::filesystem::resize_file(file, kept.size());
    EXPECT_EQ(ReadRest(stream, 65536), kept);
  }
  {
    const auto file = dir.Write("shrinks-and-grows", bytes);
    FileStream stream(PathText(file));
    std::filesystem::resize_file(file, kept.size());
    Bytes buffer(65536);
    ASSERT_EQ(stream.Read(buffer), kept.size());
    const Bytes more = Pattern(6000, 4);
    Append(file, more);
    EXPECT_EQ(ReadRest(stream, 65536), more);
    EXPECT_EQ(stream.BytesRead(), kept.size() + more.size());
  }
}

// Bytes appended after a short read that ended at the length of the open
// are past the end that the read found: the file had ended then.
TEST(FileStream, AShortReadAtTheLengthOfTheOpenIsTheEnd) {
  TempDirectory dir;
  const Bytes bytes = Pattern(100, 5);
  const auto file = dir.Write("ended", bytes);
  FileStream stream(PathText(file));
  Bytes buffer(4096);
  ASSERT_EQ(stream.Read(buffer), bytes.size());
  Append(file, Pattern(50, 6));
  EXPECT_EQ(stream.Read(buffer), 0U);
  EXPECT_EQ(stream.BytesRead(), bytes.size());
}

#if !defined(_WIN32)
// A stream over a path that its caller keeps describes a failing read by
// that path, as one over a path that it copies does.
TEST(FileStream, AFailingReadNamesThePathEitherWay) {
  const Utf16Text path = PathText("/proc/self/mem");
  std::optional<RuntimeError> copied;
  std::optional<RuntimeError> kept;
  Bytes buffer(4096);
  try {
    FileStream stream(TextView{path});
    stream.Read(buffer);
  } catch (const RuntimeError& error) {
    copied = error;
  }
  if (!copied || copied->Number() != ErrorNumber::DeviceIoError) {
    GTEST_SKIP() << "/proc/self/mem does not open with a failing read here";
  }
  try {
    FileStream stream(KeptPath{path});
    stream.Read(buffer);
  } catch (const RuntimeError& error) {
    kept = error;
  }
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Number(), ErrorNumber::DeviceIoError);
  ASSERT_NE(kept->DetailedDescription(), nullptr);
  EXPECT_EQ(Utf16Text(kept->DetailedDescription()), Utf16Text(copied->DetailedDescription()));
  EXPECT_NE(Utf16Text(kept->DetailedDescription()).find(path), Utf16Text::npos);
}

// Files whose length the system gives as 0 (/proc) or as a page (sysfs)
// whatever they hold: read in small pieces and in one large one, each
// gives what reading it to the end gives.
TEST(FileStream, SystemFilesWhoseLengthIsNoGuide) {
  int read = 0;
  for (const char* name : {"/proc/version", "/proc/self/cmdline", "/sys/kernel/mm/transparent_hugepage/enabled",
                           "/sys/devices/system/cpu/online", "/sys/kernel/ostype"}) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
      continue;
    }
    SCOPED_TRACE(name);
    const Bytes expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (expected.empty()) {
      continue;
    }
    ++read;
    for (const std::size_t piece : {std::size_t{7}, std::size_t{65536}}) {
      FileStream stream(PathText(name));
      EXPECT_EQ(ReadRest(stream, piece), expected) << "pieces of " << piece;
    }
  }
  if (read == 0) {
    GTEST_SKIP() << "no /proc or sysfs file to read here";
  }
}
#endif

}  // namespace
}  // namespace corvanta
