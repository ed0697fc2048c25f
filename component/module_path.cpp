// SPDX-License-Identifier: MIT
#include "component/module_path.h"

#if defined(_WIN32)
#include <vector>
#else
#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#endif

namespace corvanta {

namespace {

// Any address inside this module names it.
const int moduleAnchor = 0;

#if !defined(_WIN32)
// UTF-8 to UTF-16; malformed bytes become U+FFFD.
std::basic_string<OLECHAR> FromUtf8(const char* text) {
  std::basic_string<OLECHAR> out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    // For the bytes E2 82 AC, the lead byte leaves 2 and asks for two more; the loop below then
    // makes 0x82 and finally 0x20AC.
    char32_t c = *p;
    int extra = 0;
    if (c >= 0xF0 && c < 0xF8) {
      c &= 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      c &= 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      c &= 0x1F;
      extra = 1;
    } else if (c >= 0x80) {
      c = 0xFFFD;
    }
    ++p;
    for (int i = 0; i < extra; ++i, ++p) {
      // The byte that breaks a sequence is not consumed, so the outer loop decodes it afresh. The
      // final zero fails this test too, which keeps a cut-off sequence from reading past the end.
      if ((*p & 0xC0) != 0x80) {
        c = 0xFFFD;
        break;
      }
      c = (c << 6) | (*p & 0x3F);
    }
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, which gives 0xD83D and
      // 0xDE00.
      c -= 0x10000;
      out.push_back(static_cast<OLECHAR>(0xD800 + (c >> 10)));
      out.push_back(static_cast<OLECHAR>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(c > 0x10FFFF ? static_cast<OLECHAR>(0xFFFD) : static_cast<OLECHAR>(c));
    }
  }
  return out;
}
#endif

}  // namespace

std::basic_string<OLECHAR> ModulePath() {
#if defined(_WIN32)
  HMODULE module = nullptr;
  // The flag leaves the module's reference count alone, so the handle must not be freed.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&moduleAnchor), &module)) {
    return {};
  }
  std::vector<WCHAR> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return {};
    }
    // A path that does not fit is cut and reported with the buffer's full size, so only a smaller
    // length proves it complete; otherwise the buffer doubles and the call is repeated.
    if (length < buffer.size()) {
      return {buffer.data(), length};
    }
    buffer.resize(buffer.size() * 2);
  }
#else
  Dl_info info{};
  if (dladdr(&moduleAnchor, &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  char resolved[PATH_MAX];
  // When the path cannot be resolved, the name that the loader recorded is used as it stands.
  if (realpath(info.dli_fname, resolved) == nullptr) {
    return FromUtf8(info.dli_fname);
  }
  return FromUtf8(resolved);
#endif
}

std::basic_string<OLECHAR> FolderOf(const std::basic_string<OLECHAR>& path) {
  // Either separator counts: "/opt/a/b.so" gives "/opt/a", and a bare file name gives the empty
  // text.
  const auto end = path.find_last_of(OLESTR("\\/"));
  return end == std::basic_string<OLECHAR>::npos ? std::basic_string<OLECHAR>() : path.substr(0, end);
}

}  // namespace corvanta
