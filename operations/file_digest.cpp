// SPDX-License-Identifier: MIT
// Md5_File(InFile): the digest text of a file's whole content, read as raw
// bytes and fed to the context directly, not through MD5Update.
//
// The file is read in large chunks; every complete 64-byte record of a
// chunk goes through the compression straight from the chunk, and the short
// last record of the file is left at the front of BlockBuffer for MD5Final.
//
// The member never fails. When no digest of the whole file can be made (the
// path names no file, the file cannot be opened or read, it is not a
// regular file, or it holds more bytes than MD5Final can count) the result
// is the empty text, and the context is left as MD5Init leaves it:
// registers at their start values, TotalBytes 0, BlockBuffer as it was
// before the call.
#include "operations/file_digest.h"

#include <cstring>
#include <memory>

#include "component/runtime/checked_arithmetic.h"
#include "component/runtime/file_access.h"
#include "component/runtime/message_limits.h"
#include "engine/block_layout.h"

namespace corvanta {

namespace {

constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

}  // namespace

DigestText Md5_File(DigestObject& object, TextView InFile) {
  DigestText result;
  try {
    ReadOnlyFile file;
    // The length that the open file reports decides before the first read.
    if (file.Open(InFile) == FileFailure::None && file.Length() <= kLongestMessage) {
      object.MD5Init();
      const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kChunkBytes);
      std::size_t held = 0;  // bytes at the front of the chunk, fewer than one record
      bool wholeFileRead = false;
      for (;;) {
        std::size_t count = 0;
        if (file.Read(chunk.get() + held, kChunkBytes - held, count) != FileFailure::None) {
          break;
        }
        if (count == 0) {
          wholeFileRead = true;
          break;
        }
        held += count;
        // A file that grows while it is read may still pass the limit.
        if (object.TotalBytes + static_cast<std::int64_t>(held) > kLongestMessage) {
          break;
        }
        const std::size_t recordBytes = WholeBlockBytes(held);
        if (recordBytes == 0) {
          continue;
        }
        object.TotalBytes = CheckedAdd(object.TotalBytes, static_cast<std::int32_t>(recordBytes));
        object.TransformBlocks(chunk.get(), recordBytes / kBlockBytes);
        held -= recordBytes;
        std::memmove(chunk.get(), chunk.get() + recordBytes, held);
      }
      file.Close();
      if (wholeFileRead) {
        std::memcpy(object.BlockBuffer.data(), chunk.get(), held);
        object.TotalBytes = CheckedAdd(object.TotalBytes, static_cast<std::int32_t>(held));
        object.MD5Final();
        result = object.GetValues();
      }
    }
  } catch (...) {
    // Every error is suppressed; no digest text was made.
    result = DigestText();
  }
  if (result.Length() == 0) {
    try {
      object.MD5Init();
    } catch (...) {
      // MD5Init sets constants and has no failure of its own.
    }
  }
  return result;
}

}  // namespace corvanta
