// SPDX-License-Identifier: MIT
// A source of bytes read ahead of its consumer on a thread of its own, into
// a small ring of chunks that start on page boundaries: while the caller's
// thread works on one chunk, the reader fills the next ones, and takes a
// chunk again only once the caller has handed it back. The memory is the
// ring's, whatever the length of the source.
//
// The reader thread lets nothing escape it: the runtime error of a read
// (or error 7 when memory ran out in it) is handed over as a value and
// raised by Next on the caller's thread, after the chunks read before it,
// with its number and description as the source gave them. The reader
// stops at the end of the source, at its first failure, or when the
// ReadAhead goes, which waits for the thread to end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace corvanta {

// Where the reader's bytes come from: called on the reader's thread only,
// one call at a time.
class ChunkSource {
 public:
  virtual ~ChunkSource() = default;

  // Reads the next bytes into `into`, at most its size; 0 at the end.
  // Failures are runtime errors.
  virtual std::size_t Read(std::span<std::uint8_t> into) = 0;
};

// Whether this process may run on more than one processor, so that a
// reader thread runs beside the caller rather than in its turns.
bool MayRunOnSeveralProcessors();

class ReadAhead {
 public:
  // A reader over `source` with a ring of `chunks` chunks of `chunkBytes`
  // (at least 2 chunks), already reading; null when memory or a thread for
  // it cannot be had, and the caller reads the source itself. `source`
  // must outlive the ReadAhead.
  static std::unique_ptr<ReadAhead> Start(ChunkSource& source, std::size_t chunkBytes, std::size_t chunks);

  // Stops the reader and waits for its thread to end.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Hands back the chunk that the last call gave and gives the next one in
  // the order of the source, valid until the next call; empty at the end.
  // Raises the error of the read that failed once the chunks before it are
  // given.
  std::span<const std::uint8_t> Next();

 private:
  struct State;
  explicit ReadAhead(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace corvanta
