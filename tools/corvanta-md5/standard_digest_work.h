// SPDX-License-Identifier: MIT
// One digest as --standard makes it: the usual 32-digit MD5 through the
// class Digest, of a TEXT's bytes in an encoding, of a FILE of any size
// (HashFile), or of standard input fed in pieces (Reset, Update, Finish).
#pragma once

#include "component/runtime/short_text.h"
#include "digest_client.h"
#include "digest_work.h"

namespace corvanta::cli {

// The encoding of a TEXT when --encoding names none.
inline constexpr OLECHAR kDefaultEncoding[] = OLESTR("utf-8");

// The outcome of one input; `encoding` empty means kDefaultEncoding. With
// `streamRefused`, a FILE that HashFile refuses is read as md5sum reads it
// and fed to Update, and a failure is the system's, in its words.
DigestOutcome DigestStandardOne(DigestClient& client, const DigestInput& input, TextView encoding,
                                bool streamRefused = false);

// The words for HashFile's failure with error `number` (53, 57, 70 or 75)
// on the file at `path`, the same as without --standard: "no such file",
// "name too long", "not a regular file", "permission denied", "cannot be
// opened", "read error". The file is opened again to tell them apart.
const char* StandardFileFailureText(TextView path, std::int32_t number);

}  // namespace corvanta::cli
