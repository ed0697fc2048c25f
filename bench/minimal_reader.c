// SPDX-License-Identifier: MIT
// The least that any program pays for a list of files: each file opened,
// read to its end into one page-aligned buffer of 256 KiB, and closed. With
// -j N the files are shared among N threads, each taking the next file.
// bench/compare.sh runs it as the limit of the digests of many files.
//
//   minimal-reader [-j N] FILE...
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kChunk = 256 * 1024 };

static char** files;
static int count;
static atomic_int next;
static atomic_int failed;

static void* ReadFiles(void* unused) {
  (void)unused;
  void* buffer = NULL;
  if (posix_memalign(&buffer, 4096, kChunk) != 0) {
    atomic_store(&failed, 1);
    return NULL;
  }
  for (int i = atomic_fetch_add(&next, 1); i < count; i = atomic_fetch_add(&next, 1)) {
    const int descriptor = open(files[i], O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
      atomic_store(&failed, 1);
      continue;
    }
    while (read(descriptor, buffer, kChunk) > 0) {
    }
    close(descriptor);
  }
  free(buffer);
  return NULL;
}

int main(int argc, char** argv) {
  int threads = 1;
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "-j") == 0) {
    threads = atoi(argv[2]);
    first = 3;
  }
  if (threads < 1 || threads > 1024) {
    fprintf(stderr, "usage: %s [-j N] FILE...\n", argv[0]);
    return 2;
  }
  files = argv + first;
  count = argc - first;
  pthread_t ids[1024];
  for (int t = 1; t < threads; ++t) {
    pthread_create(&ids[t], NULL, ReadFiles, NULL);
  }
  ReadFiles(NULL);
  for (int t = 1; t < threads; ++t) {
    pthread_join(ids[t], NULL);
  }
  return atomic_load(&failed) ? 1 : 0;
}
