// SPDX-License-Identifier: MIT
// A batch of files for MD5 (-f): one call of HashFilesUpTo with MD5's
// limit, and, from a module whose Digest lacks it, the files within the
// limit by their names through HashFiles; both give each file the outcome
// that it has on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "corvanta-md5/digest_work.h"
#include "support/temp_directory.h"

namespace corvanta::cli {
namespace {

using testing::PathText;
using testing::TempDirectory;

constexpr const char* kAbcDigest = "900150983cd24fb0d6963f7d28e17f72";

// Digest's file members as a module gives them: every file's digest is
// abc's; HashFilesUpTo leaves out the files longer than its limit, or is
// not there at all (error 438, as from a module of an earlier release).
class TableClient final : public DigestClient {
 public:
  explicit TableClient(bool hasUpTo) : hasUpTo_(hasUpTo) {}

  CallStatus MD5(TextView, std::string&) override { return Unused(); }
  CallStatus Md5_File(TextView, std::string&) override { return Unused(); }
  CallStatus MD5Init() override { return Unused(); }
  CallStatus MD5Update(std::span<const std::uint8_t>) override { return Unused(); }
  CallStatus MD5Final() override { return Unused(); }
  CallStatus GetValues(std::string&) override { return Unused(); }
  CallStatus Registers(std::array<std::string, 4>&) override { return Unused(); }
  CallStatus HashText(TextView, TextView, std::string&) override { return Unused(); }
  CallStatus HashFile(TextView, std::string&) override { return Unused(); }
  CallStatus Reset() override { return Unused(); }
  CallStatus Update(std::span<const std::uint8_t>) override { return Unused(); }
  CallStatus Finish(std::string&) override { return Unused(); }

  CallStatus HashFiles(std::span<const TextView> paths, std::vector<std::string>& digests) override {
    calls.push_back("HashFiles of " + std::to_string(paths.size()));
    digests.assign(paths.size(), kAbcDigest);
    return {};
  }

  CallStatus HashFilesUpTo(std::span<const TextView> paths, std::uint64_t longest,
                           std::vector<std::string>& digests) override {
    if (!hasUpTo_) {
      return {438, "no HashFilesUpTo"};
    }
    calls.push_back("HashFilesUpTo of " + std::to_string(paths.size()) + " up to " + std::to_string(longest));
    digests.clear();
    for (const TextView path : paths) {
      std::string name;
      Utf16ToUtf8(path, name);
      std::error_code error;
      const auto size = std::filesystem::file_size(name, error);
      digests.emplace_back(!error && size <= longest ? kAbcDigest : "");
    }
    return {};
  }

  std::vector<std::string> calls;

 private:
  CallStatus Unused() {
    calls.push_back("a call that a batch does not make");
    return {5, "unused"};
  }

  bool hasUpTo_;
};

TEST(DigestFileBatch, MD5sFilesGoThroughHashFilesUpToOrWithinTheLimitThroughHashFiles) {
  TempDirectory dir;
  const auto abc = dir.Write("abc", "abc");
  const auto longest = dir.Sparse("longest", 268435455);
  const auto over = dir.Sparse("over", 268435456);
  std::vector<Argument> arguments;
  for (const auto& path : {abc, over, dir.Path() / "missing", longest}) {
    arguments.push_back({PathText(path), path.string(), true});
  }
  std::vector<DigestInput> inputs;
  for (const Argument& argument : arguments) {
    inputs.push_back({&argument, InputKind::File});
  }
  const DigestRequest request;
  std::vector<std::vector<DigestOutcome>> outcomes;
  for (const bool hasUpTo : {true, false}) {
    SCOPED_TRACE(hasUpTo ? "with HashFilesUpTo" : "without it");
    TableClient client(hasUpTo);
    std::vector<DigestOutcome> batch(inputs.size());
    DigestFileBatch(client, inputs, request, batch);
    // Without it, HashFiles takes only the two files within the limit.
    EXPECT_EQ(client.calls,
              std::vector<std::string>{hasUpTo ? "HashFilesUpTo of 4 up to 268435455" : "HashFiles of 2"});
    ASSERT_TRUE(batch[0].made);
    EXPECT_EQ(batch[0].digest, ClassDigestText(kAbcDigest));
    EXPECT_FALSE(batch[1].made);
    EXPECT_EQ(batch[1].reason, "larger than 268,435,455 bytes");
    EXPECT_TRUE(batch[1].reasonNamesInput);
    EXPECT_FALSE(batch[2].made);
    EXPECT_EQ(batch[2].reason, "no such file");
    EXPECT_TRUE(batch[3].made);
    outcomes.push_back(std::move(batch));
  }
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(outcomes[0][i].digest, outcomes[1][i].digest) << i;
    EXPECT_EQ(outcomes[0][i].reason, outcomes[1][i].reason) << i;
  }
}

}  // namespace
}  // namespace corvanta::cli
