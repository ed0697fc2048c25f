// SPDX-License-Identifier: MIT
#include "operations/standard_file_digest.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/lane_path.h"
#include "engine/multi_lane_md5.h"
#include "operations/open_digest_files.h"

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

// A file that a digest holds open, counted among the files that the digests
// of this process hold (open_digest_files) from its open until it closes.
template <typename File>
class HeldFile {
 public:
  HeldFile() = default;
  ~HeldFile() { Close(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // Opens the file at `path`. When no more files may be open (error 67) and
  // `mayWait`, waits for a file that another digest holds to close and
  // tries again; the 67 stands once no digest holds a file.
  template <typename Path>
  void Open(const Path& path, bool mayWait) {
    for (;;) {
      const std::uint64_t mark = open_digest_files::Opening();
      try {
        OutOfMemoryAsError([&] { return &file_.emplace(path); });
        return;
      } catch (const RuntimeError& error) {
        open_digest_files::NotOpened();
        if (!mayWait || error.Number() != ErrorNumber::TooManyFiles || !open_digest_files::WaitForAClose(mark)) {
          throw;
        }
      }
    }
  }

  bool IsOpen() const { return file_.has_value(); }
  File& operator*() { return *file_; }

  void Close() {
    if (file_) {
      file_.reset();
      open_digest_files::Closed();
    }
  }

 private:
  std::optional<File> file_;
};

}  // namespace

FileChunks::FileChunks(TextView path) : file_(path) {
  const std::size_t ahead = ReadAheadChunksFor(static_cast<std::int64_t>(file_.LengthAtOpen()));
  Allocate(ahead != 0 ? kReadAheadChunkBytes : kFileChunkBytes, ahead);
}

FileChunks::FileChunks(TextView path, std::size_t chunkBytes, std::size_t readAheadChunks) : file_(path) {
  Allocate(chunkBytes, readAheadChunks);
}

void FileChunks::Allocate(std::size_t chunkBytes, std::size_t readAheadChunks) {
  if (readAheadChunks >= 2) {
    ahead_ = ReadAhead::Start(source_, chunkBytes, readAheadChunks);
  }
  if (ahead_ == nullptr) {
    chunk_ = PageAlignedBytes(chunkBytes);
    if (chunk_.data() == nullptr) {
      Raise(ErrorNumber::OutOfMemory);
    }
  }
}

std::span<const std::uint8_t> FileChunks::Next() {
  std::span<const std::uint8_t> chunk;
  if (ahead_ != nullptr) {
    chunk = ahead_->Next();
  } else {
    chunk = {chunk_.data(), file_.Read({chunk_.data(), chunk_.size()})};
  }
  yielded_ += chunk.size();
  return chunk;
}

std::size_t ReadAheadChunksFor(std::int64_t length) {
  return length >= kReadAheadMinBytes && MayRunOnSeveralProcessors() ? kReadAheadChunks : 0;
}

void RaiseTooLong(TextView path, std::uint64_t longest) {
  RaiseFileFailure(ErrorNumber::Overflow, path, "is longer than " + std::to_string(longest) + " bytes");
}

Md5Bytes StandardFileDigest(TextView path, std::uint64_t longest) {
  return OutOfMemoryAsError([path, longest] {
    HeldFile<FileChunks> held;
    held.Open(path, true);
    FileChunks& file = *held;
    if (file.LengthAtOpen() > longest) {
      RaiseTooLong(path, longest);
    }
    StandardMd5 context;
    for (auto chunk = file.Next(); !chunk.empty(); chunk = file.Next()) {
      if (file.BytesRead() > longest) {
        RaiseTooLong(path, longest);
      }
      context.Update(chunk);
    }
    return context.Finish();
  });
}

namespace {

// One file after another, each through StandardFileDigest.
void DigestOneByOne(ManyFiles& files) {
  for (std::size_t place = 0; place < files.Count(); ++place) {
    Md5Bytes digest;
    try {
      digest = StandardFileDigest(files.PathAt(place), files.Longest());
    } catch (const RuntimeError& error) {
      files.Failed(place, error);
      continue;
    }
    files.Digested(place, digest);
  }
}

// The files in the order of their places behind the multi-lane digest,
// each opened only when a lane takes it and closed as soon as its digest is
// in or it fails, so that at most one file a lane is open: the message
// number that the lanes hold is the slot of the open file, one slot a lane.
// A file that does not open never takes a lane; its error, and that of a
// read that fails part way, is its outcome.
//
// A file that cannot be opened because no more files may be open (error
// 67) while others of this call are open is no failure yet: the lane that
// asked for it gets no message and stops, and the file is tried again by
// the next lane whose file closes. A lane left alone with no open file
// waits for a file of another digest of the process to close, as
// StandardFileDigest does; only when none is open either does the file
// fail with 67.
class FileMessages : public MessageSource {
 public:
  FileMessages(ManyFiles& files, std::size_t lanes) : files_(files), longest_(files.Longest()), slots_(lanes) {}

  std::optional<std::size_t> NextMessage() override {
    const std::size_t slot = FreeSlot();
    while (next_ < files_.Count()) {
      const std::size_t place = next_;
      try {
        Open(slot, files_.PathAt(place));
      } catch (const RuntimeError& error) {
        if (error.Number() == ErrorNumber::TooManyFiles && open_ > 0) {
          return std::nullopt;
        }
        ++next_;
        files_.Failed(place, error);
        continue;
      }
      ++next_;
      slots_[slot].place = place;
      return slot;
    }
    return std::nullopt;
  }

  std::optional<std::size_t> Read(std::size_t message, std::span<std::uint8_t> into) override {
    Slot& slot = slots_[message];
    try {
      const std::size_t count = (*slot.file).Read(into);
      slot.read += count;
      if (slot.read > longest_) {
        RaiseTooLong(files_.PathAt(slot.place), longest_);
      }
      return count;
    } catch (const RuntimeError& error) {
      Close(slot);
      files_.Failed(slot.place, error);
      return std::nullopt;
    }
  }

  void Digested(std::size_t message, const Md5Bytes& digest) override {
    Slot& slot = slots_[message];
    Close(slot);
    files_.Digested(slot.place, digest);
  }

 private:
  struct Slot {
    HeldFile<FileStream> file;
    std::size_t place = 0;
    std::uint64_t read = 0;  // bytes read of the open file
  };

  // A lane asks for a message only once its own file is closed, so one of
  // the lanes' slots is always free then.
  std::size_t FreeSlot() const {
    std::size_t slot = 0;
    while (slots_[slot].file.IsOpen()) {
      ++slot;
    }
    return slot;
  }

  // Opens the file at `path` in `slot`; one longer than the most bytes is
  // closed again, error 6.
  void Open(std::size_t slot, TextView path) {
    // The path stays valid until the file's outcome, which comes after
    // its close.
    slots_[slot].file.Open(KeptPath{path}, open_ == 0);
    slots_[slot].read = 0;
    ++open_;
    if ((*slots_[slot].file).LengthAtOpen() > longest_) {
      Close(slots_[slot]);
      RaiseTooLong(path, longest_);
    }
  }

  void Close(Slot& slot) {
    slot.file.Close();
    --open_;
  }

  ManyFiles& files_;
  const std::uint64_t longest_;
  std::vector<Slot> slots_;
  std::size_t open_ = 0;  // slots holding a file
  std::size_t next_ = 0;  // the place of the next file to open
};

// The path of the lanes for `files` files: the one that ChooseLanePath
// gives, except that without a request for one, files that fill no more
// than SSE2's lanes go there, where they run faster than in a quarter or
// half of AVX2's. AVX-512's step of 32 lanes takes less time than a step of
// SSE2's 8 or AVX2's 16, so any number of files stays in its lanes.
LanePath PathForFiles(std::size_t files) {
  const LanePath chosen = ChooseLanePath().path;
  const char* requested = std::getenv(kLanePathVariable);  // NOLINT(concurrency-mt-unsafe)
  if ((requested == nullptr || *requested == 0) && chosen == LanePath::kAvx2 && files <= LaneCount(LanePath::kSse2)) {
    return LanePath::kSse2;
  }
  return chosen;
}

}  // namespace

void StandardFileDigests(ManyFiles& files) {
  if (files.Count() < 2) {
    DigestOneByOne(files);
    return;
  }
  std::optional<MultiLaneMd5> lanes;
  std::optional<FileMessages> messages;
  try {
    lanes.emplace(PathForFiles(files.Count()), kLaneChunkBytes);
    messages.emplace(files, lanes->Lanes());
  } catch (const std::bad_alloc&) {
    // Without the lanes' buffers each file still has its own chance.
    DigestOneByOne(files);
    return;
  }
  try {
    lanes->Run(*messages);
  } catch (const std::bad_alloc&) {
    Raise(ErrorNumber::OutOfMemory);
  }
}

}  // namespace corvanta
