// SPDX-License-Identifier: MIT
// The run of corvanta-md5sum: its command line, then the digests of its
// FILEs or the check of its lists, through the component's class Digest.
#pragma once

namespace corvanta::md5sum {

// The exit status: 0, or 1 when anything failed or for a usage error.
int RunMd5sum(int argc, char** argv);

}  // namespace corvanta::md5sum
