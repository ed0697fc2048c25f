// SPDX-License-Identifier: MIT
#include "operations/standard_file_digest.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_outcomes.h"
#include "support/standard_support.h"
#include "support/temp_directory.h"
#if !defined(_WIN32)
#include "support/descriptor_limit.h"
#include "support/without_root.h"
#endif

namespace corvanta {
namespace {

using testing::CollectedFileDigests;
using testing::DescriptionOf;
using testing::ErrorRaisedBy;
using testing::Hex;
using testing::PathText;
using testing::TempDirectory;

std::vector<std::uint8_t> Pattern(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) % 251);
  }
  return bytes;
}

std::string DigestOfFile(const std::filesystem::path& path) { return Hex(StandardFileDigest(PathText(path))); }

// The number of the error that the file at `path` gives, and checks that
// its description names the path and says `reason`.
ErrorNumber FailureOf(const Utf16Text& path, const std::string& reason) {
  const RuntimeError error = ErrorRaisedBy([&] { StandardFileDigest(path); });
  const std::string description = DescriptionOf(error);
  std::string quoted = "\"";
  for (const OLECHAR unit : path) {
    quoted += unit == 0 || unit >= 0x80 ? '?' : static_cast<char>(unit);
  }
  quoted += "\"";
  EXPECT_NE(description.find(quoted), std::string::npos) << description;
  EXPECT_NE(description.find(reason), std::string::npos) << description;
  EXPECT_EQ(description.rfind(RuntimeError::DescriptionOf(error.Number()), 0), 0u) << description;
  return error.Number();
}

// The failure of a read that the reader thread makes is the one that the
// caller's own read raises: the same number and description.
void ExpectTheSameFailureReadAhead(const Utf16Text& path) {
  const auto failure = [&](std::size_t ring) {
    return ErrorRaisedBy([&] {
      FileChunks file(path, kFileChunkBytes, ring);
      EXPECT_EQ(file.ReadsAhead(), ring != 0);
      while (!file.Next().empty()) {
      }
    });
  };
  const RuntimeError plain = failure(0);
  const RuntimeError ahead = failure(kReadAheadChunks);
  EXPECT_EQ(ahead.Number(), plain.Number());
  EXPECT_EQ(DescriptionOf(ahead), DescriptionOf(plain));
}

class StandardFileDigestTest : public ::testing::Test {
 protected:
  TempDirectory dir_;
};

TEST_F(StandardFileDigestTest, DigestsAFileAcrossItsChunks) {
  EXPECT_EQ(DigestOfFile(dir_.Write("empty", "")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(DigestOfFile(dir_.Write("abc", "abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(DigestOfFile(dir_.Write("pattern", Pattern(3 * kFileChunkBytes + 17))), "8d51eefe87bbb3d76e8d050e7326a542");
}

// The form that a scheduler of many messages takes: chunks of its size,
// in file order, ending with an empty one.
TEST_F(StandardFileDigestTest, AnOpenFileYieldsItsChunksInOrder) {
  const auto bytes = Pattern(10000);
  const auto path = dir_.Write("pattern", bytes);
  FileChunks file(PathText(path), 4096);
  std::vector<std::uint8_t> read;
  for (auto chunk = file.Next(); !chunk.empty(); chunk = file.Next()) {
    EXPECT_LE(chunk.size(), 4096u);
    read.insert(read.end(), chunk.begin(), chunk.end());
  }
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(file.BytesRead(), 10000u);
  EXPECT_TRUE(file.Next().empty());
}

// The system copies a file's pages fastest into a buffer that lines up
// with them: every chunk starts on a page boundary, whatever its size.
TEST_F(StandardFileDigestTest, EveryChunkStartsOnAPageBoundary) {
  const auto path = PathText(dir_.Write("pattern", Pattern(kFileChunkBytes + 100)));
  for (const std::size_t chunkBytes : {std::size_t{100}, std::size_t{4096}, kFileChunkBytes, std::size_t{1} << 20}) {
    FileChunks file(path, chunkBytes);
    for (auto chunk = file.Next(); !chunk.empty(); chunk = file.Next()) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk.data()) % PageAlignedBytes::kAlignment, 0u) << chunkBytes;
    }
  }
}

// Every byte of the file, in order, from the chunks that Next gives.
std::vector<std::uint8_t> ChunksOf(FileChunks& file, std::size_t chunkBytes) {
  std::vector<std::uint8_t> read;
  for (auto chunk = file.Next(); !chunk.empty(); chunk = file.Next()) {
    EXPECT_LE(chunk.size(), chunkBytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk.data()) % PageAlignedBytes::kAlignment, 0u);
    read.insert(read.end(), chunk.begin(), chunk.end());
  }
  return read;
}

// Read ahead on a thread of its own into rings of 2 and 4 chunks, a file
// gives the bytes that the caller's own reads give, around the chunks and
// the ring.
TEST_F(StandardFileDigestTest, AFileReadAheadYieldsItsChunksInOrder) {
  constexpr std::size_t chunk = 4096;
  for (const std::size_t length :
       {std::size_t{0}, std::size_t{1}, chunk - 1, chunk, chunk + 1, 4 * chunk, 4 * chunk + 1, 37 * chunk + 5}) {
    const auto bytes = Pattern(length);
    const auto path = PathText(dir_.Write("pattern", bytes));
    for (const std::size_t ring : {2u, 4u}) {
      FileChunks file(path, chunk, ring);
      ASSERT_TRUE(file.ReadsAhead());
      EXPECT_EQ(ChunksOf(file, chunk), bytes) << length << " bytes, " << ring << " chunks";
      EXPECT_EQ(file.BytesRead(), length);
      EXPECT_TRUE(file.Next().empty());
    }
    FileChunks plain(path, chunk);
    EXPECT_FALSE(plain.ReadsAhead());
    EXPECT_EQ(ChunksOf(plain, chunk), bytes) << length << " bytes";
  }
}

// StandardFileDigest reads ahead from kReadAheadMinBytes on, when the
// process may run on several processors; the digests are the same on
// either side of that length and past the ring.
TEST_F(StandardFileDigestTest, LongFilesAreReadAheadWithTheSameDigests) {
  EXPECT_EQ(ReadAheadChunksFor(0), 0u);
  EXPECT_EQ(ReadAheadChunksFor(kReadAheadMinBytes - 1), 0u);
  EXPECT_EQ(ReadAheadChunksFor(kReadAheadMinBytes), MayRunOnSeveralProcessors() ? kReadAheadChunks : 0u);
  const auto minimum = static_cast<std::size_t>(kReadAheadMinBytes);
  for (const std::size_t length : {minimum - 1, minimum, minimum + kReadAheadChunks * kReadAheadChunkBytes + 1}) {
    const auto bytes = Pattern(length);
    StandardMd5 context;
    context.Update(bytes);
    EXPECT_EQ(DigestOfFile(dir_.Write("long", bytes)), Hex(context.Finish())) << length;
  }
}

TEST_F(StandardFileDigestTest, APathThatNamesNoFileIsError53) {
  const auto existing = dir_.Write("abc", "abc");
  Utf16Text withNul = PathText(existing);
  withNul.push_back(OLECHAR{0});
  withNul.push_back(OLECHAR{'x'});
  EXPECT_EQ(FailureOf(PathText(dir_.Path() / "missing"), "does not exist"), ErrorNumber::FileNotFound);
  EXPECT_EQ(FailureOf(PathText(dir_.Path() / "no-folder" / "abc"), "does not exist"), ErrorNumber::FileNotFound);
  EXPECT_EQ(FailureOf(Utf16Text(), "the path is empty"), ErrorNumber::FileNotFound);
  EXPECT_EQ(FailureOf(withNul, "NUL"), ErrorNumber::FileNotFound);
}

TEST_F(StandardFileDigestTest, ADirectoryIsError75) {
  EXPECT_EQ(FailureOf(PathText(dir_.Path()), "is a directory"), ErrorNumber::PathFileAccessError);
}

#if defined(_WIN32)
TEST_F(StandardFileDigestTest, ADeviceOrAPipeIsError75AtOnce) {
  EXPECT_EQ(FailureOf(OLESTR("NUL"), "not a regular file"), ErrorNumber::PathFileAccessError);
  const std::wstring name = L"\\\\.\\pipe\\corvanta-standard-digest-" + std::to_wstring(GetCurrentProcessId());
  HANDLE server =
      CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  EXPECT_EQ(FailureOf(Utf16Text(name.begin(), name.end()), "is a pipe"), ErrorNumber::PathFileAccessError);
  CloseHandle(server);
}

// Under Wine, drive Z: holds the Unix file system: the kernel's view of the
// process's memory opens as a disk file whose first read fails, and a
// FIFO as a file of its own kind that no read may wait on.
TEST_F(StandardFileDigestTest, AReadThatFailsIsError57) {
  const Utf16Text path = OLESTR("Z:\\proc\\self\\mem");
  const RuntimeError error = ErrorRaisedBy([&] { StandardFileDigest(path); });
  if (error.Number() != ErrorNumber::DeviceIoError) {
    GTEST_SKIP() << "no file here opens with a failing read: " << DescriptionOf(error);
  }
  EXPECT_EQ(FailureOf(path, "could not be read after 0 bytes"), ErrorNumber::DeviceIoError);
  ExpectTheSameFailureReadAhead(path);
}

// Another program that opened the file without read sharing.
TEST_F(StandardFileDigestTest, AFileHeldWithoutReadSharingIsError70) {
  const auto path = dir_.Write("held", "abc");
  HANDLE held =
      CreateFileW(path.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(FailureOf(PathText(path), "another program holds it open"), ErrorNumber::PermissionDenied);
  CloseHandle(held);
  EXPECT_EQ(DigestOfFile(path), "900150983cd24fb0d6963f7d28e17f72");
}
#else
TEST_F(StandardFileDigestTest, ADeviceOrAPipeIsError75AtOnce) {
  EXPECT_EQ(FailureOf(PathText("/dev/null"), "is a device"), ErrorNumber::PathFileAccessError);
  // Nothing writes to the pipe: a read from it would wait for ever.
  const auto fifo = dir_.Path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(FailureOf(PathText(fifo), "is a pipe"), ErrorNumber::PathFileAccessError);
}

// With not a single file left to open, the file fails with error 67; once
// one may be open, it is digested.
TEST_F(StandardFileDigestTest, NoFileLeftToOpenIsError67) {
  if (!testing::DescriptorLimit::kTestable) {
    GTEST_SKIP() << testing::DescriptorLimit::kNotTestable;
  }
  const auto path = dir_.Write("abc", "abc");
  {
    const testing::DescriptorLimit limit(0);
    EXPECT_EQ(FailureOf(PathText(path), "cannot be opened: this process has too many files open"),
              ErrorNumber::TooManyFiles);
  }
  const testing::DescriptorLimit limit(1);
  EXPECT_EQ(DigestOfFile(path), "900150983cd24fb0d6963f7d28e17f72");
}

// A name that is not UTF-8 reaches the component with each stray byte as a
// lone surrogate U+DC80 to U+DCFF, and names its own file.
TEST_F(StandardFileDigestTest, AFileWhoseNameIsNotUtf8) {
  const auto path = dir_.Write("bad\xff", "abc");
  dir_.Write("bad\xef\xbf\xbd", "another file");
  bool wellFormed = true;
  const Utf16Text name = FileNameToUtf16(path.string(), &wellFormed);
  EXPECT_FALSE(wellFormed);
  EXPECT_EQ(Hex(StandardFileDigest(name)), "900150983cd24fb0d6963f7d28e17f72");
  const Utf16Text noByte = PathText(dir_.Path() / "bad") + OLECHAR{0xDC41};
  EXPECT_EQ(FailureOf(noByte, "lone surrogate"), ErrorNumber::FileNotFound);
}

// The kernel's view of this process's memory opens as a regular file whose
// first read fails.
TEST_F(StandardFileDigestTest, AReadThatFailsIsError57) {
  const Utf16Text path = PathText("/proc/self/mem");
  const RuntimeError error = ErrorRaisedBy([&] { StandardFileDigest(path); });
  if (error.Number() != ErrorNumber::DeviceIoError) {
    GTEST_SKIP() << "/proc/self/mem does not open with a failing read here";
  }
  EXPECT_EQ(FailureOf(path, "could not be read after 0 bytes"), ErrorNumber::DeviceIoError);
  ExpectTheSameFailureReadAhead(path);
}

// As root, the check runs in a child that has given up root for "nobody".
TEST_F(StandardFileDigestTest, AFileWithoutReadPermissionIsError70) {
  const auto path = dir_.Write("secret", "abc");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  ASSERT_EQ(chmod(dir_.Path().c_str(), 0755), 0);
  const auto check = [&] {
    try {
      StandardFileDigest(PathText(path));
    } catch (const RuntimeError& error) {
      return error.Number() == ErrorNumber::PermissionDenied &&
                     DescriptionOf(error).find("permission denied") != std::string::npos
                 ? 0
                 : 1;
    }
    return 77;  // read permission cannot be taken away from this user
  };
  int status = 0;
  ASSERT_NO_FATAL_FAILURE(testing::RunWithoutRoot(check, status));
  if (status == 77) {
    GTEST_SKIP() << "read permission cannot be taken away here";
  }
  EXPECT_EQ(status, 0);
}
#endif

// One byte past what the class MD5 takes, in sparse files of zero bytes.
TEST_F(StandardFileDigestTest, DigestsAFilePastTheLimitOfTheClassMd5) {
  EXPECT_EQ(DigestOfFile(dir_.Sparse("over-md5", 268435456)), "1f5039e50bd66b290c56684d8550c6c2");
}

// Past 4 GiB, where neither a 32-bit byte count nor a 32-bit bit count
// holds the length. The 64-bit module and the native build read it; the
// 32-bit module's reads are the same code.
TEST_F(StandardFileDigestTest, DigestsAFilePastFourGibibytes) {
#if defined(_WIN32) && !defined(_WIN64)
  GTEST_SKIP() << "read by the 64-bit module's suite and natively";
#endif
  EXPECT_EQ(DigestOfFile(dir_.Sparse("over-4g", (std::uintmax_t{1} << 32) + 1)), "f18c798ff5d450dfe4d3acdc12b621ff");
}

TEST_F(StandardFileDigestTest, ManyFilesGiveADigestOrAnErrorEach) {
  const auto abc = dir_.Write("abc", "abc");
  const auto empty = dir_.Write("empty", "");
  const Utf16Text paths[] = {PathText(abc), PathText(dir_.Path() / "missing"), PathText(dir_.Path()), PathText(empty)};
  const TextView views[] = {paths[0], paths[1], paths[2], paths[3]};
  const auto outcomes = CollectedFileDigests(views);
  ASSERT_EQ(outcomes.size(), 4u);
  ASSERT_TRUE(outcomes[0].digest);
  EXPECT_EQ(Hex(*outcomes[0].digest), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_FALSE(outcomes[0].error);
  ASSERT_TRUE(outcomes[1].error);
  EXPECT_FALSE(outcomes[1].digest);
  EXPECT_EQ(outcomes[1].error->Number(), ErrorNumber::FileNotFound);
  ASSERT_TRUE(outcomes[2].error);
  EXPECT_EQ(outcomes[2].error->Number(), ErrorNumber::PathFileAccessError);
  ASSERT_TRUE(outcomes[3].digest);
  EXPECT_EQ(Hex(*outcomes[3].digest), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_TRUE(CollectedFileDigests({}).empty());
}

#if !defined(_WIN32)
TEST_F(StandardFileDigestTest, ManyFilesWithAPipeAmongThemNeverWait) {
  const auto abc = dir_.Write("abc", "abc");
  const auto fifo = dir_.Path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Utf16Text paths[] = {PathText(fifo), PathText(abc)};
  const TextView views[] = {paths[0], paths[1]};
  const auto outcomes = CollectedFileDigests(views);
  ASSERT_TRUE(outcomes[0].error);
  EXPECT_EQ(outcomes[0].error->Number(), ErrorNumber::PathFileAccessError);
  ASSERT_TRUE(outcomes[1].digest);
  EXPECT_EQ(Hex(*outcomes[1].digest), "900150983cd24fb0d6963f7d28e17f72");
}
#endif

}  // namespace
}  // namespace corvanta
