// SPDX-License-Identifier: MIT
// corvanta-md5sum: md5sum's command line and output, its digests made by
// the component's class Digest, reached through its module.
#include "md5sum_run.h"

int main(int argc, char** argv) { return corvanta::md5sum::RunMd5sum(argc, argv); }
