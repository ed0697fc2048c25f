/* Preloaded into corvanta-md5 by the tests: malloc fails for each request
 * of at least CORVANTA_FAIL_MALLOC_FROM bytes, and works as glibc's for the
 * others. The component reads a file through a buffer of 64 KiB, so 65536
 * makes the component's Md5_File run out of memory, every time, while the
 * client's own small allocations go on working. */
#include <errno.h>
#include <stddef.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t size);

void* malloc(size_t size) {
  const char* from = getenv("CORVANTA_FAIL_MALLOC_FROM");
  if (from != NULL && size >= strtoull(from, NULL, 10)) {
    errno = ENOMEM;
    return NULL;
  }
  return __libc_malloc(size);
}
