// The standard MD5 of files of any size, read in constant memory.
//
// FileChunks is one open file that yields its content chunk by chunk to
// one context; many files at once are read straight into the buffers of
// the multi-lane digest's lanes. Failures are the file stream's runtime
// errors (53, 57, 70, 75, 7), each describing the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "component/runtime/file_stream.h"
#include "component/runtime/runtime_error.h"
#include "component/runtime/short_text.h"
#include "engine/page_aligned_bytes.h"
#include "engine/standard_md5.h"

namespace corvanta {

// The chunk size that keeps the reads few and the buffer within the
// processor's second-level cache.
inline constexpr std::size_t kFileChunkBytes = std::size_t{256} * 1024;

// The bytes that each lane of StandardFileDigests reads from its file at
// once: the lanes' buffers together stay within the second-level cache.
inline constexpr std::size_t kLaneChunkBytes = std::size_t{16} * 1024;

class FileChunks {
 public:
  // Opens the file and allocates one chunk of `chunkBytes` for it, which
  // starts on a page boundary.
  explicit FileChunks(TextView path, std::size_t chunkBytes = kFileChunkBytes);

  // The next bytes of the file, up to one chunk, valid until the next
  // call; empty at the end of the file.
  std::span<const std::uint8_t> Next();

  // The bytes yielded so far.
  std::uint64_t BytesRead() const { return file_.BytesRead(); }

 private:
  FileStream file_;
  PageAlignedBytes chunk_;  // on a page boundary, as the system copies fastest into
};

// The digest of the whole file at `path`.
Md5Bytes StandardFileDigest(TextView path);

// What one file of many gave: its digest, or the error that HashFile-like
// callers raise for it.
struct FileDigestOutcome {
  std::optional<Md5Bytes> digest;
  std::optional<RuntimeError> error;
};

// The digest of each file, in the order of `paths`: what StandardFileDigest
// gives for it, or the error that it raises. The files are digested several
// at a time in the lanes of the multi-lane digest (the path that
// ChooseLanePath gives, or SSE2's instead of AVX2's for 8 files or fewer
// when CORVANTA_MD5_LANES asks for none), each opened only when a lane
// takes it, so that memory stays the same whatever their number and sizes
// (one file a lane open, and the lanes' buffers). A lone file is digested
// by StandardFileDigest. One file's failure is its outcome and does not
// stop the others; only running out of memory for the results themselves
// raises error 7.
std::vector<FileDigestOutcome> StandardFileDigests(std::span<const TextView> paths);

}  // namespace corvanta
