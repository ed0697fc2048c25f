#include "operations/standard_file_digest.h"

#include <new>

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

FileChunks::FileChunks(TextView path, std::size_t chunkBytes)
    : file_(path), chunk_(new (std::nothrow) std::uint8_t[chunkBytes]), chunkBytes_(chunkBytes) {
  if (!chunk_) {
    Raise(ErrorNumber::OutOfMemory);
  }
}

std::span<const std::uint8_t> FileChunks::Next() {
  const std::size_t count = file_.Read({chunk_.get(), chunkBytes_});
  return {chunk_.get(), count};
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

std::vector<FileDigestOutcome> StandardFileDigests(std::span<const TextView> paths) {
  std::vector<FileDigestOutcome> outcomes;
  OutOfMemoryAsError([&] {
    outcomes.resize(paths.size());
    return 0;
  });
  for (std::size_t i = 0; i < paths.size(); ++i) {
    try {
      outcomes[i].digest = StandardFileDigest(paths[i]);
    } catch (const RuntimeError& error) {
      outcomes[i].error = error;
    }
  }
  return outcomes;
}

}  // namespace corvanta
