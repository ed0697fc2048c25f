// SPDX-License-Identifier: MIT
// The files that the digests of files hold open in this process, on every
// thread, so that a digest that finds no more files may be opened, and
// holds none itself, can wait for one of the others to close instead of
// failing at once. A file counts from just before it is opened until it has
// closed.
#pragma once

#include <cstdint>

namespace corvanta::open_digest_files {

// Counts a file about to be opened; returns a mark of the closes so far.
std::uint64_t Opening();

// The file counted by Opening did not open.
void NotOpened();

// A counted file has closed.
void Closed();

// Waits until a counted file has closed since `mark` was taken: true then,
// false at once when no file is counted (none will close).
bool WaitForAClose(std::uint64_t mark);

}  // namespace corvanta::open_digest_files
