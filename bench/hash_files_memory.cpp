// SPDX-License-Identifier: MIT
// The memory that one HashFiles call of the class Digest takes beyond its
// argument and its result, for many paths at once:
//
//   hash_files_memory make FOLDER COUNT       makes COUNT empty files in FOLDER, which is there
//   hash_files_memory missing FOLDER COUNT    HashFiles of COUNT paths of FOLDER that do not exist
//   hash_files_memory present FOLDER COUNT    HashFiles of the COUNT files that `make` made
//
// Every allocation of the process goes through the counting malloc below,
// which tracks the bytes in use and their peak. The program prints, in
// bytes: the argument (the array of path texts, built before the call), the
// result (what the call left in use), the peak in use during the call above
// the argument and the result ("beyond"), and the process's peak resident
// memory (getrusage). The object is made through the module's class
// object, as any client makes it.
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "component/digest_interface.h"
#include "component/exports.h"
#include "component/identifiers.h"
#include "component/platform/platform.h"

// The counting malloc: glibc's own allocator underneath, with the usable
// size of each block added to or taken from the bytes in use.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<std::int64_t> inUse{0};
std::atomic<std::int64_t> peak{0};

void* Counted(void* block) {
  if (block != nullptr) {
    const std::int64_t now = inUse += static_cast<std::int64_t>(malloc_usable_size(block));
    std::int64_t before = peak.load(std::memory_order_relaxed);
    while (now > before && !peak.compare_exchange_weak(before, now)) {
    }
  }
  return block;
}

void Uncount(void* block) {
  if (block != nullptr) {
    inUse -= static_cast<std::int64_t>(malloc_usable_size(block));
  }
}

}  // namespace

extern "C" {
void* malloc(std::size_t size) noexcept { return Counted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) noexcept { return Counted(__libc_calloc(count, size)); }
void* realloc(void* block, std::size_t size) noexcept {
  Uncount(block);
  void* moved = __libc_realloc(block, size);
  if (moved == nullptr && size != 0) {
    return Counted(block);  // the old block is still there
  }
  return Counted(moved);
}
void free(void* block) noexcept {
  Uncount(block);
  __libc_free(block);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept { return Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  return Counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
  *block = Counted(__libc_memalign(alignment, size));
  return *block == nullptr ? ENOMEM : 0;
}
}

namespace {

std::string PathOf(const std::string& folder, long i) {
  char name[64];
  std::snprintf(name, sizeof name, "/%03ld/%06ld", i / 1000, i);
  return folder + name;
}

int Make(const std::string& folder, long count) {
  for (long i = 0; i < count; ++i) {
    const std::string path = PathOf(folder, i);
    if (i % 1000 == 0) {
      ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0755);
    }
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
      std::perror(path.c_str());
      return 1;
    }
    ::close(descriptor);
  }
  return 0;
}

IDigest* NewDigest() {
  IClassFactory* factory = nullptr;
  IDigest* digest = nullptr;
  if (DllGetClassObject(corvanta::CLSID_Digest, IID_IClassFactory, reinterpret_cast<void**>(&factory)) == S_OK) {
    factory->CreateInstance(nullptr, corvanta::IID_IDigest, reinterpret_cast<void**>(&digest));
    factory->Release();
  }
  return digest;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s make|missing|present FOLDER COUNT\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  const std::string folder = argv[2];
  const long count = std::strtol(argv[3], nullptr, 10);
  if (mode == "make") {
    return Make(folder, count);
  }
  IDigest* digest = NewDigest();
  if (digest == nullptr) {
    std::fprintf(stderr, "no Digest object\n");
    return 1;
  }
  const std::string base = mode == "missing" ? folder + "/missing" : folder;
  const std::int64_t atStart = inUse;
  SAFEARRAY* paths = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(count));
  auto* texts = static_cast<BSTR*>(paths->pvData);
  for (long i = 0; i < count; ++i) {
    const std::string path = PathOf(base, i);
    const std::basic_string<OLECHAR> units(path.begin(), path.end());
    texts[i] = SysAllocStringLen(units.data(), static_cast<UINT>(units.size()));
  }
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_ARRAY | VT_BSTR;
  argument.parray = paths;
  VARIANT result;
  VariantInit(&result);

  const std::int64_t before = inUse;
  peak = before;
  const HRESULT status = digest->HashFiles(argument, &result);
  const std::int64_t after = inUse;
  const std::int64_t peakDuring = peak;
  if (status != S_OK || result.vt != (VT_ARRAY | VT_VARIANT)) {
    std::fprintf(stderr, "HashFiles failed: 0x%08X\n", static_cast<unsigned>(status));
    return 1;
  }
  long nulls = 0;
  const auto* elements = static_cast<const VARIANT*>(result.parray->pvData);
  for (long i = 0; i < count; ++i) {
    nulls += elements[i].vt == VT_NULL ? 1 : 0;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%s paths=%ld nulls=%ld argument=%lld result=%lld beyond=%lld peak_rss=%lld\n", mode.c_str(), count,
              nulls, static_cast<long long>(before - atStart), static_cast<long long>(after - before),
              static_cast<long long>(peakDuring - after), static_cast<long long>(usage.ru_maxrss) * 1024);
  VariantClear(&result);
  VariantClear(&argument);
  digest->Release();
  return 0;
}
