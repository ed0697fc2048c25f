// SPDX-License-Identifier: MIT
/* Preloaded into corvanta-md5 by the tests: malloc fails for each request
 * of at least CORVANTA_FAIL_MALLOC_FROM bytes, and with
 * CORVANTA_FAIL_MALLOC_OFF_MAIN set for every request on a thread other
 * than the main one; it works as glibc's for the others. The component
 * reads a file through a buffer of 64 KiB, so 65536 makes the component's
 * Md5_File run out of memory, every time, while the client's own small
 * allocations go on working. glibc's loader also allocates through this
 * malloc (a loaded module's thread storage, among others). */
#define _GNU_SOURCE
#include <errno.h>
#include <stddef.h>
#include <stdlib.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);

void* malloc(size_t size) {
  const char* from = getenv("CORVANTA_FAIL_MALLOC_FROM");
  if ((from != NULL && size >= strtoull(from, NULL, 10)) ||
      (getenv("CORVANTA_FAIL_MALLOC_OFF_MAIN") != NULL && gettid() != getpid())) {
    errno = ENOMEM;
    return NULL;
  }
  return __libc_malloc(size);
}
