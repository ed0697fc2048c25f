// SPDX-License-Identifier: MIT
// Differential fuzzing of the step-by-step digest: a message fed through
// MD5Init, MD5Update in pieces and MD5Final must read out exactly as
// OpenSSL's MD5 of the same bytes, and so must Md5_File of a file that
// holds them. Each piece comes in an array of its own
// form (a plain view, an exact copy with spare elements before and after
// index 0 .. n - 1, or an automation SAFEARRAY with a negative lower
// bound), and before a piece the run may probe a call that must fail, on a
// copy of the object, checking the error number and the state left behind.
//
// Input: a repeat byte, a piece count, four bytes per piece (form, size,
// spare elements), then the bytes of the message, repeated as told.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "component/platform/platform.h"
#include "component/runtime/message_limits.h"
#include "engine/block_layout.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "operations/file_digest.h"

namespace corvanta::fuzz {
namespace {

constexpr std::size_t kLargestMessage = 1 << 18;
constexpr std::size_t kMostPieces = 32;
constexpr std::uint8_t kSpareByte = 0xEE;

struct Piece {
  std::uint8_t form;
  std::uint16_t size;
  std::uint8_t spares;
};

// The bytes of one MD5Update call in one of the array forms, kept alive
// while the call runs.
class PieceArray {
 public:
  PieceArray(const std::uint8_t* bytes, std::int32_t count, std::uint8_t form, std::uint8_t spares,
             std::size_t available)
      : form_(form & 3) {
    std::uint32_t lead = spares & 15;
    const std::uint32_t trail = spares >> 4;
    const auto n = static_cast<std::uint32_t>(count);
    switch (form_) {
      case 0:  // the message itself; the elements after the piece are later message bytes
        view_ = ByteArray(bytes, 0, n + static_cast<std::uint32_t>(std::min<std::size_t>(trail, available - n)));
        break;
      case 3:  // far below index 0
        lead *= 4096;
        [[fallthrough]];
      case 1:
        copy_.assign(lead, kSpareByte);
        copy_.insert(copy_.end(), bytes, bytes + n);
        copy_.insert(copy_.end(), trail, kSpareByte);
        view_ = ByteArray(copy_.data(), -static_cast<std::int32_t>(lead), static_cast<std::uint32_t>(copy_.size()));
        break;
      default: {
        safeArray_ = SafeArrayCreateVector(VT_UI1, -static_cast<LONG>(lead), lead + n + trail);
        Require(safeArray_ != nullptr, "SafeArrayCreateVector");
        if (lead + n + trail > 0) {
          auto* data = static_cast<std::uint8_t*>(safeArray_->pvData);
          std::memset(data, kSpareByte, lead + n + trail);
          if (n > 0) {
            std::memcpy(data + lead, bytes, n);
          }
        }
        view_ = ByteArray::FromSafeArray(safeArray_);
        break;
      }
    }
  }
  PieceArray(const PieceArray&) = delete;
  PieceArray& operator=(const PieceArray&) = delete;
  ~PieceArray() {
    if (safeArray_ != nullptr) {
      SafeArrayDestroy(safeArray_);
    }
  }

  const ByteArray& View() const { return view_; }

 private:
  std::uint8_t form_;
  std::vector<std::uint8_t> copy_;
  SAFEARRAY* safeArray_ = nullptr;
  ByteArray view_;
};

void RequireUnchangedBut(const DigestObject& after, const DigestObject& before, std::int64_t total, const char* what) {
  RequireEqual(after.TotalBytes, total, std::string(what) + ": TotalBytes");
  Require(after.Registers == before.Registers, std::string(what) + ": registers changed");
  Require(after.BlockBuffer == before.BlockBuffer, std::string(what) + ": BlockBuffer changed");
}

// A call that must fail (or, for a negative count, only count), made on a
// copy so that the digest under way goes on undisturbed.
void Probe(const DigestObject& object, const Piece& piece, const std::uint8_t* bytes, std::int32_t n) {
  const std::int64_t total = object.TotalBytes;
  DigestObject probe = object;
  switch ((piece.form >> 2) & 7) {
    case 1: {  // indices 1 to n: index 0 is missing, so nothing is copied
      if (n == 0) {
        return;
      }
      const ByteArray shifted(bytes, 1, static_cast<std::uint32_t>(n));
      RequireEqual(ErrorOf([&] { probe.MD5Update(n, shifted); }), 9, "array from index 1");
      RequireUnchangedBut(probe, object, total + n, "array from index 1");
      return;
    }
    case 2: {  // an array that ends before InputLen: the bytes before its end go in as usual
      if (n == 0) {
        return;
      }
      const std::int32_t count = n - 1 - piece.spares % n;
      const std::vector<std::uint8_t> exact(bytes, bytes + count);
      const ByteArray shortArray(exact.data(), 0, static_cast<std::uint32_t>(count));
      RequireEqual(ErrorOf([&] { probe.MD5Update(n, shortArray); }), 9, "short array");
      DigestObject reference = object;
      reference.MD5Update(count, shortArray);
      RequireUnchangedBut(probe, reference, total + n, "short array");
      return;
    }
    case 3: {  // arrays that read as having no elements
      if (n == 0) {
        return;
      }
      SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(n), 0}, {2, 0}};
      SAFEARRAY* twoDimensions = SafeArrayCreate(VT_UI1, 2, bounds);
      SAFEARRAY* words = SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(n));
      SAFEARRAY* nothing = SafeArrayCreateVector(VT_UI1, 0, 0);
      for (const SAFEARRAY* array : {static_cast<SAFEARRAY*>(nullptr), twoDimensions, words, nothing}) {
        DigestObject each = object;
        RequireEqual(ErrorOf([&] { each.MD5Update(n, ByteArray::FromSafeArray(array)); }), 9, "array without bytes");
        RequireUnchangedBut(each, object, total + n, "array without bytes");
      }
      SafeArrayDestroy(twoDimensions);
      SafeArrayDestroy(words);
      SafeArrayDestroy(nothing);
      return;
    }
    case 4: {  // more bytes than one call takes
      static const std::vector<std::uint8_t> many(34000, 'a');
      const std::int32_t tooMany = (BlockIndex(object.TotalBytes) == 0 && piece.spares < 16)
                                       ? kLargestPiece + 1
                                       : kLargestPiece + 2 + piece.spares * 4;
      RequireEqual(ErrorOf([&] { probe.MD5Update(tooMany, ByteArray(many.data(), 0, 34000)); }), 6,
                   "call of " + std::to_string(tooMany) + " bytes");
      RequireEqual(probe.TotalBytes, total + tooMany, "too many bytes: TotalBytes");
      return;
    }
    case 5: {  // a negative count reads nothing and only counts down
      const std::int32_t down = -1 - piece.spares * 7;
      RequireEqual(ErrorOf([&] { probe.MD5Update(down, ByteArray()); }), 0, "negative count");
      RequireUnchangedBut(probe, object, total + down, "negative count");
      return;
    }
    default:
      return;
  }
}

// Feeds one piece; afterwards the bytes fed since the last block must wait
// at the front of BlockBuffer.
void Feed(DigestObject& object, const Piece& piece, const std::vector<std::uint8_t>& message, std::size_t& fed,
          std::int32_t n) {
  Probe(object, piece, message.data() + fed, n);
  const PieceArray array(message.data() + fed, n, piece.form, piece.spares, message.size() - fed);
  const int error = ErrorOf([&] { object.MD5Update(n, array.View()); });
  RequireEqual(error, 0, "MD5Update of " + std::to_string(n) + " bytes");
  fed += static_cast<std::size_t>(n);
  RequireEqual(object.TotalBytes, static_cast<long long>(fed), "TotalBytes");
  const std::size_t waiting = fed % 64;
  Require(std::equal(object.BlockBuffer.begin(), object.BlockBuffer.begin() + static_cast<std::ptrdiff_t>(waiting),
                     message.begin() + static_cast<std::ptrdiff_t>(fed - waiting)),
          "the bytes waiting in BlockBuffer");
}

// The size of a piece: mostly short, sometimes up to the longest call, and
// 32,768 bytes when the call starts inside a block, where that still fits.
std::int32_t SizeOf(std::uint16_t raw, std::int32_t index) {
  if (raw == 0xFFFF && index != 0) {
    return kLargestPiece + 1;
  }
  return (raw & 0x8000) != 0 ? raw & 0x7FFF : raw % 130;
}

std::vector<std::uint8_t> Padded(const std::vector<std::uint8_t>& message) {
  std::vector<std::uint8_t> padded = message;
  padded.push_back(0x80);
  while (padded.size() % 64 != 56) {
    padded.push_back(0);
  }
  const std::uint64_t bits = std::uint64_t{message.size()} * 8;
  for (int i = 0; i < 8; ++i) {
    padded.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  return padded;
}

// One file for the whole fuzzing process, rewritten for every input and
// removed when the process ends.
class MessageFile {
 public:
  MessageFile() {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/corvanta-fuzz-XXXXXX";
    descriptor_ = mkstemp(pattern.data());
    Require(descriptor_ >= 0, "cannot make a file in " + pattern);
    path_ = pattern;
    for (const char c : path_) {
      text_.push_back(static_cast<OLECHAR>(static_cast<unsigned char>(c)));
    }
  }
  MessageFile(const MessageFile&) = delete;
  MessageFile& operator=(const MessageFile&) = delete;
  ~MessageFile() {
    close(descriptor_);
    unlink(path_.c_str());
  }

  TextView Holding(const std::vector<std::uint8_t>& bytes) {
    Require(ftruncate(descriptor_, 0) == 0, "ftruncate");
    std::size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n =
          pwrite(descriptor_, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
      Require(n > 0, "pwrite");
      written += static_cast<std::size_t>(n);
    }
    return {text_.data(), text_.size()};
  }

 private:
  int descriptor_ = -1;
  std::string path_;
  std::basic_string<OLECHAR> text_;
};

void Run(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t repeatByte = input.Byte();
  const std::size_t repeat = repeatByte < 128 ? 1 : 1 + (repeatByte - 127u) * 8;
  std::vector<Piece> pieces(input.Byte() % (kMostPieces + 1));
  for (Piece& piece : pieces) {
    piece.form = input.Byte();
    piece.size = input.Uint16();
    piece.spares = input.Byte();
  }
  std::vector<std::uint8_t> message;
  for (std::size_t i = 0; i < repeat && message.size() < kLargestMessage; ++i) {
    message.insert(message.end(), input.Rest(), input.Rest() + input.RestSize());
  }
  message.resize(std::min(message.size(), kLargestMessage));

  // MD5Init starts afresh whatever the object holds.
  DigestObject object;
  object.TotalBytes = -77;
  object.Registers = {1, 2, 3, 4};
  object.BlockBuffer.fill(0xA5);
  object.MD5Init();

  std::size_t fed = 0;
  for (const Piece& piece : pieces) {
    const std::size_t wanted = static_cast<std::size_t>(SizeOf(piece.size, BlockIndex(object.TotalBytes)));
    Feed(object, piece, message, fed, static_cast<std::int32_t>(std::min(wanted, message.size() - fed)));
  }
  const Piece rest = pieces.empty() ? Piece{0, 0, 0} : pieces.back();
  while (fed < message.size()) {
    const std::int32_t longest = BlockIndex(object.TotalBytes) == 0 ? kLargestPiece : kLargestPiece + 1;
    Feed(object, rest, message, fed, static_cast<std::int32_t>(std::min<std::size_t>(message.size() - fed, longest)));
  }

  object.MD5Final();
  RequireReadouts(object, ReferenceOf(message.data(), message.size()), "after MD5Final");
  RequireEqual(object.TotalBytes, TotalAfterFinal(static_cast<std::int64_t>(message.size())),
               "TotalBytes after MD5Final");

  // A second MD5Final pads the padded message again.
  const std::vector<std::uint8_t> padded = Padded(message);
  object.MD5Final();
  RequireReadouts(object, ReferenceOf(padded.data(), padded.size()), "after a second MD5Final");

  // The file digest of the same bytes, on an object with a digest under way.
  static MessageFile file;
  const ReferenceDigest reference = ReferenceOf(message.data(), message.size());
  object.MD5Init();
  object.MD5Update(static_cast<std::int32_t>(std::min<std::size_t>(message.size(), 100)),
                   ByteArray(message.data(), 0, static_cast<std::uint32_t>(message.size())));
  RequireEqual(Ascii(Md5_File(object, file.Holding(message))), reference.text, "the result of Md5_File");
  RequireReadouts(object, reference, "after Md5_File");
  RequireEqual(object.TotalBytes, TotalAfterFinal(static_cast<std::int64_t>(message.size())),
               "TotalBytes after Md5_File");
}

}  // namespace
}  // namespace corvanta::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvanta::fuzz::Run(data, size);
  return 0;
}
