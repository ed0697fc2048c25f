#include "operations/standard_file_digest.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "engine/lane_path.h"
#include "engine/multi_lane_md5.h"

namespace corvanta {

namespace {

// Allocation failures inside the file's work are error 7, as the file
// stream's own are.
template <typename Work>
auto OutOfMemoryAsError(Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    Raise(ErrorNumber::OutOfMemory);
  }
}

}  // namespace

FileChunks::FileChunks(TextView path, std::size_t chunkBytes) : file_(path), chunk_(chunkBytes) {
  if (chunk_.data() == nullptr) {
    Raise(ErrorNumber::OutOfMemory);
  }
}

std::span<const std::uint8_t> FileChunks::Next() {
  const std::size_t count = file_.Read({chunk_.data(), chunk_.size()});
  return {chunk_.data(), count};
}

Md5Bytes StandardFileDigest(TextView path) {
  return OutOfMemoryAsError([path] {
    FileChunks file(path);
    StandardMd5 context;
    for (auto chunk = file.Next(); !chunk.empty(); chunk = file.Next()) {
      context.Update(chunk);
    }
    return context.Finish();
  });
}

namespace {

// One file after another, each through StandardFileDigest.
void DigestOneByOne(std::span<const TextView> paths, std::vector<FileDigestOutcome>& outcomes) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    try {
      outcomes[i].digest = StandardFileDigest(paths[i]);
    } catch (RuntimeError& error) {
      outcomes[i].error = std::move(error);
    }
  }
}

// The files of `paths` in order behind the multi-lane digest, each opened
// only when a lane takes it and closed once its digest is in or it fails,
// so that at most one file a lane is open. A file that does not open never
// takes a lane; its error, and that of a read that fails part way, is its
// outcome. The lanes read straight into their own buffers.
class FileMessages : public MessageSource {
 public:
  // `open` has one empty place for each path.
  FileMessages(std::span<const TextView> paths, std::vector<FileDigestOutcome>& outcomes,
               std::vector<std::unique_ptr<FileStream>>& open)
      : paths_(paths), outcomes_(outcomes), open_(open) {}

  std::optional<std::size_t> NextMessage() override {
    while (next_ < paths_.size()) {
      const std::size_t message = next_++;
      try {
        open_[message] = OutOfMemoryAsError([&] { return std::make_unique<FileStream>(paths_[message]); });
        return message;
      } catch (RuntimeError& error) {
        outcomes_[message].error = std::move(error);
      }
    }
    return std::nullopt;
  }

  std::optional<std::size_t> Read(std::size_t message, std::span<std::uint8_t> into) override {
    try {
      return open_[message]->Read(into);
    } catch (RuntimeError& error) {
      outcomes_[message].error = std::move(error);
      open_[message].reset();
      return std::nullopt;
    }
  }

  void Digested(std::size_t message, const Md5Bytes& digest) override {
    outcomes_[message].digest = digest;
    open_[message].reset();
  }

 private:
  std::span<const TextView> paths_;
  std::vector<FileDigestOutcome>& outcomes_;
  std::vector<std::unique_ptr<FileStream>>& open_;
  std::size_t next_ = 0;
};

// The path of the lanes for `files` files: the one that ChooseLanePath
// gives, except that without a request for one, files that fill no more
// than SSE2's lanes go there, where they run faster than in a quarter or
// half of AVX2's.
LanePath PathForFiles(std::size_t files) {
  const LanePath chosen = ChooseLanePath().path;
  const char* requested = std::getenv(kLanePathVariable);  // NOLINT(concurrency-mt-unsafe)
  if ((requested == nullptr || *requested == 0) && chosen == LanePath::kAvx2 && files <= LaneCount(LanePath::kSse2)) {
    return LanePath::kSse2;
  }
  return chosen;
}

}  // namespace

std::vector<FileDigestOutcome> StandardFileDigests(std::span<const TextView> paths) {
  std::vector<FileDigestOutcome> outcomes;
  std::vector<std::unique_ptr<FileStream>> open;
  OutOfMemoryAsError([&] {
    outcomes.resize(paths.size());
    open.resize(paths.size() < 2 ? 0 : paths.size());
    return 0;
  });
  if (paths.size() < 2) {
    DigestOneByOne(paths, outcomes);
    return outcomes;
  }
  std::optional<MultiLaneMd5> lanes;
  try {
    lanes.emplace(PathForFiles(paths.size()), kLaneChunkBytes);
  } catch (const std::bad_alloc&) {
    // Without the lanes' buffers each file still has its own chance.
    DigestOneByOne(paths, outcomes);
    return outcomes;
  }
  FileMessages files(paths, outcomes, open);
  try {
    lanes->Run(files);
  } catch (const std::bad_alloc&) {
    Raise(ErrorNumber::OutOfMemory);
  }
  return outcomes;
}

}  // namespace corvanta
