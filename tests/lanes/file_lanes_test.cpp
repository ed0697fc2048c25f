// SPDX-License-Identifier: MIT
// The digests of many files at once, through each path of the lanes in
// turn (forced with CORVANTA_MD5_LANES), held to what each file gives on
// its own: the digest of its bytes through the standard context in memory,
// or the very error that StandardFileDigest raises for it.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/lane_path.h"
#include "engine/standard_md5.h"
#include "operations/standard_file_digest.h"
#include "support/pattern_bytes.h"
#if !defined(_WIN32)
#include "support/descriptor_limit.h"
#endif
#include "support/file_outcomes.h"
#include "support/standard_support.h"
#include "support/temp_directory.h"

namespace corvanta {
namespace {

using testing::CollectedFileDigests;
using testing::DescriptionOf;
#if !defined(_WIN32)
using testing::DescriptorLimit;
#endif
using testing::ErrorRaisedBy;
using testing::Hex;
using testing::PathText;
using testing::TempDirectory;

using testing::Pattern;

std::string Numbered(std::string text, std::size_t number) {
  text += std::to_string(number);
  return text;
}

std::string ReferenceDigest(const std::vector<std::uint8_t>& bytes) {
  StandardMd5 context;
  context.Update(bytes);
  return Hex(context.Finish());
}

void SetVariable(const char* name, const char* value) {
#if defined(_WIN32)
  _putenv_s(name, value == nullptr ? "" : value);
#else
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
#endif
}

// One file among many: its path, and what it must give.
struct Expected {
  Utf16Text path;
  std::optional<std::string> digest;  // nothing: the error StandardFileDigest raises
};

class FileLanesTest : public ::testing::TestWithParam<LanePath> {
 protected:
  void SetUp() override {
    if (!Supports(DetectCpuFeatures(), GetParam())) {
      GTEST_SKIP() << "this processor has no " << LanePathName(GetParam()) << " path";
    }
    if (const char* before = std::getenv(kLanePathVariable)) {
      saved_ = before;
    }
    SetVariable(kLanePathVariable, LanePathName(GetParam()));
    ASSERT_EQ(ChooseLanePath().path, GetParam());
  }
  void TearDown() override { SetVariable(kLanePathVariable, saved_ ? saved_->c_str() : nullptr); }

  Expected File(const std::string& name, std::size_t size) {
    const auto bytes = Pattern(size, static_cast<std::uint32_t>(size * 31 + name.size()));
    return {PathText(dir_.Write(name, bytes)), ReferenceDigest(bytes)};
  }
  static Expected Failing(Utf16Text path) { return {std::move(path), std::nullopt}; }

  // Digests every path in one call, of files of at most `longest` bytes,
  // and checks each outcome.
  static void ExpectOutcomes(const std::vector<Expected>& expected, std::uint64_t longest = kAnyLength) {
    std::vector<TextView> views;
    for (const auto& file : expected) {
      views.emplace_back(file.path);
    }
    const auto outcomes = CollectedFileDigests(views, longest);
    ASSERT_EQ(outcomes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(Numbered("file ", i));
      if (expected[i].digest) {
        ASSERT_TRUE(outcomes[i].digest) << (outcomes[i].error ? DescriptionOf(*outcomes[i].error) : "");
        EXPECT_FALSE(outcomes[i].error);
        EXPECT_EQ(Hex(*outcomes[i].digest), *expected[i].digest);
      } else {
        const RuntimeError alone = ErrorRaisedBy([&] { StandardFileDigest(expected[i].path, longest); });
        ASSERT_TRUE(outcomes[i].error);
        EXPECT_FALSE(outcomes[i].digest);
        EXPECT_EQ(outcomes[i].error->Number(), alone.Number());
        EXPECT_EQ(DescriptionOf(*outcomes[i].error), DescriptionOf(alone));
      }
    }
  }

  TempDirectory dir_;
  std::optional<std::string> saved_;
};

TEST_P(FileLanesTest, EveryLengthFrom0To200InOneCall) {
  std::vector<Expected> files;
  for (std::size_t size = 0; size <= 200; ++size) {
    files.push_back(File(Numbered("f", size), size));
  }
  ExpectOutcomes(files);
}

// Sizes around a block, the padding's split and a lane's chunk, far more
// files than lanes, and among them every kind of path that cannot be
// digested: each keeps its place, and no pipe or device is waited on.
TEST_P(FileLanesTest, MixedSizesWithFailingPathsAmongThem) {
  const std::size_t chunk = kLaneChunkBytes;
  const std::size_t sizes[] = {0,
                               1,
                               55,
                               56,
                               63,
                               64,
                               65,
                               119,
                               120,
                               128,
                               chunk - 1,
                               chunk,
                               chunk + 1,
                               chunk + 56,
                               2 * chunk + 7,
                               3 * chunk + 17,
                               1 << 20,
                               (1 << 20) + 5,
                               300000,
                               5,
                               4096};
  std::vector<Expected> files;
  files.push_back(Failing(PathText(dir_.Path() / "missing-first")));
  std::size_t n = 0;
  for (const std::size_t size : sizes) {
    files.push_back(File(Numbered("a", n++), size));
  }
  files.push_back(Failing(PathText(dir_.Path())));
  files.push_back(Failing(PathText(dir_.Path() / "missing")));
  files.push_back(Failing(PathText(dir_.Path() / "no-folder" / "x")));
  files.push_back(Failing(Utf16Text()));
#if defined(_WIN32)
  files.push_back(Failing(OLESTR("NUL")));
  const std::wstring name = L"\\\\.\\pipe\\corvanta-file-lanes-" + std::to_wstring(GetCurrentProcessId());
  HANDLE server =
      CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  files.push_back(Failing(Utf16Text(name.begin(), name.end())));
#else
  files.push_back(Failing(PathText("/dev/null")));
  // Nothing writes to the pipe: a read from it would wait for ever.
  const auto fifo = dir_.Path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  files.push_back(Failing(PathText(fifo)));
#endif
  for (const std::size_t size : sizes) {
    files.push_back(File(Numbered("b", n++), size * 3 + 1));
  }
  files.push_back(Failing(PathText(dir_.Path() / "missing-last")));
  ExpectOutcomes(files);
#if defined(_WIN32)
  CloseHandle(server);
#endif
}

// A file that opens but whose first read fails drops out of its lane with
// error 57, and the lane goes on with the next file.
TEST_P(FileLanesTest, AReadThatFailsAmongOtherFiles) {
#if defined(_WIN32)
  const Utf16Text failing = OLESTR("Z:\\proc\\self\\mem");
#else
  const Utf16Text failing = PathText("/proc/self/mem");
#endif
  const RuntimeError alone = ErrorRaisedBy([&] { StandardFileDigest(failing); });
  if (alone.Number() != ErrorNumber::DeviceIoError) {
    GTEST_SKIP() << "no file here opens with a failing read: " << DescriptionOf(alone);
  }
  std::vector<Expected> files;
  for (std::size_t i = 0; i < 40; ++i) {
    files.push_back(i % 7 == 3 ? Failing(failing) : File(Numbered("c", i), i * 1000));
  }
  ExpectOutcomes(files);
}

// The files of a call whose first files change once the lanes have opened
// them and before any is read: the lanes open a file for each lane before
// they read, so the change is made when the last lane asks for its path.
class FilesChangedAfterTheirOpen final : public ManyFiles {
 public:
  FilesChangedAfterTheirOpen(std::vector<Utf16Text> paths, std::size_t lanes, std::function<void()> change,
                             std::uint64_t longest = kAnyLength)
      : paths_(std::move(paths)),
        lanes_(lanes),
        change_(std::move(change)),
        longest_(longest),
        digests_(paths_.size()),
        errors_(paths_.size()) {}

  std::size_t Count() const override { return paths_.size(); }
  std::uint64_t Longest() const override { return longest_; }
  TextView PathAt(std::size_t place) const override {
    if (place == lanes_ - 1 && change_) {
      change_();
      change_ = nullptr;
    }
    return paths_[place];
  }
  void Digested(std::size_t place, const Md5Bytes& digest) override { digests_[place] = Hex(digest); }
  void Failed(std::size_t place, const RuntimeError& error) override {
    if (longest_ == kAnyLength) {
      ADD_FAILURE() << "file " << place << ": " << DescriptionOf(error);
    }
    errors_[place] = error;
  }

  const std::vector<std::optional<std::string>>& Digests() const { return digests_; }
  const std::vector<std::optional<RuntimeError>>& Errors() const { return errors_; }

 private:
  std::vector<Utf16Text> paths_;
  std::size_t lanes_;
  mutable std::function<void()> change_;
  std::uint64_t longest_;
  std::vector<std::optional<std::string>> digests_;
  std::vector<std::optional<RuntimeError>> errors_;
};

// A file of exactly a lane's chunk that grew, one that shrank and an
// empty one that grew, between their open and their first read: each
// digest is of what the file holds when it is read, not of the length
// that its open found.
TEST_P(FileLanesTest, FilesThatChangedBetweenTheirOpenAndTheirReads) {
  const std::size_t lanes = LaneCount(GetParam());
  if (lanes < 4) {
    GTEST_SKIP() << "one lane reads each file as soon as it opens it";
  }
  const auto original = [](std::size_t size, std::uint32_t seed) { return Pattern(size, seed); };
  struct Change {
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
  };
  std::vector<std::uint8_t> grown = original(kLaneChunkBytes, 1);
  const std::vector<std::uint8_t> added = original(5000, 2);
  grown.insert(grown.end(), added.begin(), added.end());
  const std::vector<std::uint8_t> long8k = original(8192, 3);
  const std::vector<Change> changes = {
      {original(kLaneChunkBytes, 1), grown},
      {long8k, std::vector<std::uint8_t>(long8k.begin(), long8k.begin() + 3000)},
      {{}, original(100, 4)},
  };
  std::vector<Utf16Text> paths;
  std::vector<std::filesystem::path> changed;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    changed.push_back(dir_.Write(Numbered("changes", i), changes[i].before));
    paths.push_back(PathText(changed.back()));
    expected.push_back(ReferenceDigest(changes[i].after));
  }
  for (std::size_t i = 0; i < lanes + 5; ++i) {
    const Expected file = File(Numbered("stays", i), i * 1000);
    paths.push_back(file.path);
    expected.push_back(*file.digest);
  }
  FilesChangedAfterTheirOpen files(paths, lanes, [&] {
    for (std::size_t i = 0; i < changes.size(); ++i) {
      std::filesystem::resize_file(changed[i], 0);
      std::ofstream out(changed[i], std::ios::binary | std::ios::in | std::ios::out);
      const auto& after = changes[i].after;
      out.write(reinterpret_cast<const char*>(after.data()), static_cast<std::streamsize>(after.size()));
      ASSERT_TRUE(out.good()) << changed[i];
    }
  });
  StandardFileDigests(files);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(Numbered("file ", i));
    ASSERT_TRUE(files.Digests()[i]);
    EXPECT_EQ(*files.Digests()[i], expected[i]);
  }
}

// With a most number of bytes: files longer at their open fail with error
// 6 as StandardFileDigest's do, files of exactly that many bytes are
// digested, a file that grows past it after its open fails as it is read,
// and one that was longer at its open fails there, though it shrank.
TEST_P(FileLanesTest, FilesLongerThanTheMostBytesFailWithError6) {
  const std::size_t lanes = LaneCount(GetParam());
  constexpr std::uint64_t kLongest = 3 * kLaneChunkBytes + 10;
  std::vector<Expected> files;
  for (std::size_t i = 0; i < lanes + 5; ++i) {
    const std::size_t size = (i * 7919) % (4 * kLaneChunkBytes);
    Expected file = File(Numbered("file", i), size);
    if (size > kLongest) {
      file.digest.reset();
    }
    files.push_back(std::move(file));
  }
  files.push_back(File("exactly", kLongest));
  files.push_back(Failing(File("one more", kLongest + 1).path));
  const Expected empty = File("empty", 0);
  files.push_back(empty);
  ExpectOutcomes(files, kLongest);
  // With none, only the empty files.
  for (Expected& file : files) {
    if (file.digest != empty.digest) {
      file.digest.reset();
    }
  }
  ExpectOutcomes(files, 0);

  if (lanes < 4) {
    return;  // one lane reads each file as soon as it opens it
  }
  const std::filesystem::path grows = dir_.Write("grows", Pattern(100, 1));
  const std::filesystem::path shrinks = dir_.Write("shrinks", Pattern(kLongest + 5000, 2));
  std::vector<Utf16Text> paths = {PathText(grows), PathText(shrinks)};
  for (std::size_t i = 0; i < lanes; ++i) {
    paths.push_back(File(Numbered("stays", i), 100).path);
  }
  const std::vector<std::uint8_t> shrunk = Pattern(50, 3);
  FilesChangedAfterTheirOpen changing(
      paths, lanes,
      [&] {
        dir_.Write("grows", Pattern(kLongest + 1, 4));
        dir_.Write("shrinks", shrunk);
      },
      kLongest);
  StandardFileDigests(changing);
  ASSERT_TRUE(changing.Errors()[0]);
  EXPECT_EQ(changing.Errors()[0]->Number(), ErrorNumber::Overflow);
  EXPECT_FALSE(changing.Digests()[0]);
  // The shrunk file was longer at its open, so it fails there.
  ASSERT_TRUE(changing.Errors()[1]);
  EXPECT_EQ(changing.Errors()[1]->Number(), ErrorNumber::Overflow);
  for (std::size_t i = 2; i < paths.size(); ++i) {
    EXPECT_TRUE(changing.Digests()[i]) << i;
  }
}

#if !defined(_WIN32)
// Files whose length the system gives as 0 (/proc) or as a page (sysfs),
// among files of a lane's chunk and around it: each gives what reading it
// to its end gives.
TEST_P(FileLanesTest, SystemFilesWhoseLengthIsNoGuide) {
  std::vector<Expected> files;
  for (const char* name : {"/proc/version", "/proc/self/cmdline", "/sys/kernel/mm/transparent_hugepage/enabled",
                           "/sys/devices/system/cpu/online", "/sys/kernel/ostype"}) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
      continue;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    files.push_back({PathText(name), ReferenceDigest(bytes)});
    files.push_back(File(Numbered("chunk", files.size()), kLaneChunkBytes));
    files.push_back(File(Numbered("chunk-and-one", files.size()), kLaneChunkBytes + 1));
  }
  if (files.empty()) {
    GTEST_SKIP() << "no /proc or sysfs file to read here";
  }
  ExpectOutcomes(files);
}

// Each file is opened only when a lane takes it and closed when it ends:
// with room for little more than one open file a lane, a hundred files
// still all open.
TEST_P(FileLanesTest, OpensOneFileALaneAtATime) {
  std::vector<Expected> files;
  for (std::size_t i = 0; i < 100; ++i) {
    files.push_back(File(Numbered("d", i), (i * 7919) % 70000));
  }
  std::size_t used = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++used;
  }
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit tight = before;
  tight.rlim_cur = used + LaneCount(GetParam()) + 4;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  ExpectOutcomes(files);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
}

// With room for fewer open files than there are lanes, a file that finds
// none left waits for a lane to close its own and the lanes go on fewer,
// down to one file at a time: every file is digested, and the failing
// paths among them keep their own errors.
TEST_P(FileLanesTest, FewerFilesMayBeOpenThanThereAreLanes) {
  if (!DescriptorLimit::kTestable) {
    GTEST_SKIP() << DescriptorLimit::kNotTestable;
  }
  std::vector<Expected> files;
  for (std::size_t i = 0; i < 120; ++i) {
    files.push_back(i % 17 == 5 ? Failing(PathText(dir_.Path() / Numbered("missing", i)))
                                : File(Numbered("e", i), (i * 4099) % 40000));
  }
  for (const std::size_t free : {1, 2, 3, 7}) {
    SCOPED_TRACE(Numbered("files that may be open: ", free));
    const DescriptorLimit limit(free);
    ExpectOutcomes(files);
  }
}

// Only when not a single file can be opened is it the file's failure:
// error 67, as the file gives alone.
TEST_P(FileLanesTest, NoFileLeftToOpen) {
  if (!DescriptorLimit::kTestable) {
    GTEST_SKIP() << DescriptorLimit::kNotTestable;
  }
  std::vector<Expected> files;
  for (std::size_t i = 0; i < 20; ++i) {
    files.push_back(File(Numbered("g", i), i * 100));
  }
  for (auto& file : files) {
    file.digest.reset();
  }
  const DescriptorLimit limit(0);
  EXPECT_EQ(ErrorRaisedBy([&] { StandardFileDigest(files[0].path); }).Number(), ErrorNumber::TooManyFiles);
  ExpectOutcomes(files);
}
#endif

INSTANTIATE_TEST_SUITE_P(Paths, FileLanesTest, ::testing::ValuesIn(kEveryLanePath),
                         [](const ::testing::TestParamInfo<LanePath>& path) { return LanePathName(path.param); });

}  // namespace
}  // namespace corvanta
