// SPDX-License-Identifier: MIT
// The Windows module's HashFiles on a list of files against the least that
// any program pays for the same files: a loop that only opens each one,
// reads it to its end and closes it, with the same flags as the module's
// file stream. Both run in one process, in alternating rounds, each round
// starting with the other; printed are each round, the median times and the
// median of the rounds' ratios. Built by the windows presets and run under
// Wine by bench/compare.sh (CASES=wine):
//
//   wine_files_bench.exe MODULE.dll LIST ROUNDS
//
// LIST holds one path a line, in UTF-8. The module is loaded from MODULE
// and its class object asked for directly, so nothing need be registered.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "component/digest_interface.h"
#include "component/platform/platform.h"
#include "corvanta_registration.h"

namespace {

std::wstring Wide(const std::string& utf8) {
  const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), count);
  return text;
}

double Seconds() {
  LARGE_INTEGER now;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Opens, reads to the end and closes every file; the bytes read, or -1
// when a file does not open.
long long ReadEvery(const std::vector<std::wstring>& paths, std::vector<unsigned char>& buffer) {
  long long total = 0;
  for (const std::wstring& path : paths) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      return -1;
    }
    DWORD got = 0;
    while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
      total += got;
    }
    CloseHandle(file);
  }
  return total;
}

// HashFiles on every file; false unless every element is a digest text.
bool HashEvery(IDigest& digest, SAFEARRAY* paths, LONG count) {
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_ARRAY | VT_BSTR;
  argument.parray = paths;
  VARIANT result;
  VariantInit(&result);
  bool ok = digest.HashFiles(argument, &result) == S_OK && result.vt == (VT_ARRAY | VT_VARIANT);
  if (ok) {
    VARIANT* elements = nullptr;
    ok = SafeArrayAccessData(result.parray, reinterpret_cast<void**>(&elements)) == S_OK;
    for (LONG i = 0; ok && i < count; ++i) {
      ok = elements[i].vt == VT_BSTR && SysStringLen(elements[i].bstrVal) == 32;
    }
    if (elements != nullptr) {
      SafeArrayUnaccessData(result.parray);
    }
  }
  VariantClear(&result);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s MODULE.dll LIST ROUNDS\n", argv[0]);
    return 2;
  }
  std::vector<std::wstring> paths;
  std::ifstream list(argv[2]);
  for (std::string line; std::getline(list, line);) {
    if (!line.empty()) {
      paths.push_back(Wide(line));
    }
  }
  const int rounds = std::max(1, std::atoi(argv[3]));
  HMODULE module = LoadLibraryA(argv[1]);
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  const auto getClassObject =
      module == nullptr
          ? nullptr
          : reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  IClassFactory* factory = nullptr;
  IDigest* digest = nullptr;
  if (getClassObject == nullptr ||
      getClassObject(corvanta::CLSID_Digest, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK ||
      factory->CreateInstance(nullptr, corvanta::IID_IDigest, reinterpret_cast<void**>(&digest)) != S_OK) {
    std::fprintf(stderr, "no Digest object from %s\n", argv[1]);
    return 1;
  }
  factory->Release();
  const auto count = static_cast<LONG>(paths.size());
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(count));
  BSTR* elements = nullptr;
  SafeArrayAccessData(array, reinterpret_cast<void**>(&elements));
  for (LONG i = 0; i < count; ++i) {
    elements[i] = SysAllocStringLen(paths[i].data(), static_cast<UINT>(paths[i].size()));
  }
  SafeArrayUnaccessData(array);

  // The module's own read: 256 KiB at a time.
  std::vector<unsigned char> buffer(256 * 1024);
  const long long bytes = ReadEvery(paths, buffer);  // and the system's cache now holds them
  if (bytes < 0 || !HashEvery(*digest, array, count)) {
    std::fprintf(stderr, "a file does not open or has no digest\n");
    return 1;
  }
  std::printf("  %ld files, %lld bytes\n", static_cast<long>(count), bytes);
  std::vector<double> loop;
  std::vector<double> hashed;
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    for (int side = 0; side < 2; ++side) {
      const double start = Seconds();
      if ((side + round) % 2 == 0) {
        ReadEvery(paths, buffer);
        loop.push_back(Seconds() - start);
      } else {
        HashEvery(*digest, array, count);
        hashed.push_back(Seconds() - start);
      }
    }
    ratios.push_back(hashed.back() / loop.back());
    std::printf("  round %d: HashFiles %.3f s  open, read, close %.3f s\n", round + 1, hashed.back(), loop.back());
  }
  std::printf("  median time: HashFiles %.3f s, open, read, close %.3f s\n", Median(hashed), Median(loop));
  std::printf("  time of HashFiles / open, read, close, median of the rounds: %.3f  (target <= 1.50: %s)\n",
              Median(ratios), Median(ratios) <= 1.5 ? "met" : "NOT MET");
  SafeArrayDestroy(array);
  digest->Release();
  return 0;
}
