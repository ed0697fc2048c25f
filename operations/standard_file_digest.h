// SPDX-License-Identifier: MIT
// The standard MD5 of files of any size, read in constant memory.
//
// FileChunks is one open file that yields its content chunk by chunk to
// one context, read ahead on a thread of its own for a long file; many
// files at once are read straight into the buffers of the multi-lane
// digest's lanes. Failures are the file stream's runtime errors (53, 57,
// 67, 70, 75, 7), each describing the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>

#include "component/runtime/file_stream.h"
#include "component/runtime/runtime_error.h"
#include "component/runtime/short_text.h"
#include "engine/page_aligned_bytes.h"
#include "engine/standard_md5.h"
#include "operations/read_ahead.h"

namespace corvanta {

// The chunk size that keeps the reads few and the buffer within the
// processor's second-level cache.
inline constexpr std::size_t kFileChunkBytes = std::size_t{256} * 1024;

// The bytes that each lane of StandardFileDigests reads from its file at
// once: the lanes' buffers together stay within the second-level cache.
inline constexpr std::size_t kLaneChunkBytes = std::size_t{16} * 1024;

// The ring that StandardFileDigest reads a file into ahead of the
// compression, on a thread of its own, for files of at least
// kReadAheadMinBytes when the process may run on several processors: the
// system's copy of each chunk then runs beside the compression instead of
// between its steps. Four chunks of 512 KiB let the reader sleep until half
// the ring is free, so that each wake (a call to the system that costs the
// compressing thread several microseconds) brings 1 MiB; smaller chunks or
// rings wake it more often and gain less. Below 8 MiB the thread's start
// and the wait for its first chunk cost about what the copies it moves
// save (on a file of 4 MiB they cost more).
inline constexpr std::size_t kReadAheadChunkBytes = std::size_t{512} * 1024;
inline constexpr std::size_t kReadAheadChunks = 4;
inline constexpr std::int64_t kReadAheadMinBytes = std::int64_t{8} << 20;

class FileChunks {
 public:
  // Opens the file and reads it as StandardFileDigest does: in a ring of
  // ReadAheadChunksFor(its length at the open) chunks of
  // kReadAheadChunkBytes read ahead, or, for a short file or on one
  // processor, in one chunk of kFileChunkBytes.
  explicit FileChunks(TextView path);

  // Opens the file and allocates one chunk of `chunkBytes` for it, which
  // starts on a page boundary. With `readAheadChunks` of 2 or more, a ring
  // of that many chunks instead, which a thread of its own fills ahead of
  // Next (read_ahead.h), or the one chunk when no thread or memory for the
  // ring can be had.
  FileChunks(TextView path, std::size_t chunkBytes, std::size_t readAheadChunks = 0);

  // The next bytes of the file, up to one chunk, valid until the next
  // call; empty at the end of the file. A read that fails raises its error
  // here, on the caller's thread, also when it failed on the reader's.
  std::span<const std::uint8_t> Next();

  // The bytes yielded so far.
  std::uint64_t BytesRead() const { return yielded_; }

  // The file's length at its open (FileStream::LengthAtOpen).
  std::uint64_t LengthAtOpen() const { return file_.LengthAtOpen(); }

  // Whether a thread reads the chunks ahead.
  bool ReadsAhead() const { return ahead_ != nullptr; }

 private:
  class Source final : public ChunkSource {
   public:
    explicit Source(FileStream& file) : file_(file) {}
    std::size_t Read(std::span<std::uint8_t> into) override { return file_.Read(into); }

   private:
    FileStream& file_;
  };

  void Allocate(std::size_t chunkBytes, std::size_t readAheadChunks);

  FileStream file_;
  Source source_{file_};
  PageAlignedBytes chunk_{0};  // on a page boundary, as the system copies fastest into
  std::uint64_t yielded_ = 0;
  std::unique_ptr<ReadAhead> ahead_;  // last, so that its thread ends before the file closes
};

// The chunks of the ring that StandardFileDigest reads a file of `length`
// bytes into: kReadAheadChunks for a long file when the process may run on
// several processors, else none (it reads chunks of kFileChunkBytes itself).
std::size_t ReadAheadChunksFor(std::int64_t length);

// No limit on the bytes of a file.
inline constexpr std::uint64_t kAnyLength = std::numeric_limits<std::uint64_t>::max();

// The digest of the whole file at `path`. When no more files may be open,
// it waits for a file that another digest of the process holds to close;
// error 67 when none holds one. A file of more than `longest` bytes, at its
// open or as it is read, is error 6 (RaiseTooLong), read no further.
Md5Bytes StandardFileDigest(TextView path, std::uint64_t longest = kAnyLength);

// Error 6 for the file at `path`, which has more than `longest` bytes.
[[noreturn]] void RaiseTooLong(TextView path, std::uint64_t longest);

// Many files digested in one call: their paths, by their places 0 to
// Count() - 1, and where the outcome of each goes, once, as soon as it is
// known (not in the order of the places). StandardFileDigests calls these on
// its own thread, one at a time; an exception from Digested or Failed ends
// it at once, with the files under way closed.
class ManyFiles {
 public:
  virtual ~ManyFiles() = default;

  virtual std::size_t Count() const = 0;

  // The path of the file at `place`, valid until its outcome is given.
  virtual TextView PathAt(std::size_t place) const = 0;

  // The digest that StandardFileDigest gives for the file.
  virtual void Digested(std::size_t place, const Md5Bytes& digest) = 0;

  // The error that StandardFileDigest raises for the file.
  virtual void Failed(std::size_t place, const RuntimeError& error) = 0;

  // The most bytes that a file may have, as StandardFileDigest's `longest`.
  virtual std::uint64_t Longest() const { return kAnyLength; }
};

// The digest of each file of `files`, or the error that StandardFileDigest
// raises for it. The files are digested several at a time in the lanes of
// the multi-lane digest (the path that ChooseLanePath gives, or SSE2's
// instead of AVX2's for 8 files or fewer when CORVANTA_MD5_LANES asks for
// none), each opened only when a lane takes it, so that memory stays the
// same whatever their number and sizes (one file a lane open, and the
// lanes' buffers); nothing is kept of a file once its outcome is given. A
// lone file is digested by StandardFileDigest. One file's failure is its
// outcome and does not stop the others.
//
// When a file cannot be opened because the process or the system has no
// more files to open (error 67), the lane waits for another lane to close
// its file and the digest goes on with one lane fewer, down to one file at
// a time; with no file of its own open, it waits for a file that another
// digest of the process holds (on another thread) to close, as
// StandardFileDigest does. Only when no digest holds a file does the file
// fail with 67.
void StandardFileDigests(ManyFiles& files);

}  // namespace corvanta
