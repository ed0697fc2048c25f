// SPDX-License-Identifier: MIT
// The Windows client tests: a program of the platform that loads the
// registered CorvantaMD5.dll through COM, reads its type libraries and
// version record, and calls its classes in-apartment and from a second
// apartment.
//   windows_client_tests.exe [GoogleTest options] MODULE-PATH [FIFO-PATH]
// FIFO-PATH names a Unix FIFO that nothing writes to, for the digests of
// files that must not wait on it. The program runs itself as
//   windows_client_tests.exe --hold-unshared PATH READY-EVENT RELEASE-EVENT
// to hold a file open with no sharing from a second process.
#include "client_main.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>

#include "client_support.h"

// After the platform's headers, which it needs.
#include <shellapi.h>

namespace corvanta::client {

namespace {
std::wstring modulePath;
std::wstring fifoPath;

std::wstring Widened(const char* text) {
  const std::string narrow = text;
  return {narrow.begin(), narrow.end()};
}

// Opens `path` with no sharing, signals `ready` and waits for `release`.
int HoldUnshared(const wchar_t* path, const wchar_t* ready, const wchar_t* release) {
  HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 3;
  }
  HANDLE readyEvent = OpenEventW(EVENT_MODIFY_STATE, FALSE, ready);
  HANDLE releaseEvent = OpenEventW(SYNCHRONIZE, FALSE, release);
  if (readyEvent == nullptr || releaseEvent == nullptr) {
    return 4;
  }
  SetEvent(readyEvent);
  WaitForSingleObject(releaseEvent, 120000);
  CloseHandle(file);
  return 0;
}
}  // namespace

const std::wstring& ModulePath() { return modulePath; }
const std::wstring& FifoPath() { return fifoPath; }

}  // namespace corvanta::client

int main(int argc, char** argv) {
  int wideCount = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
  if (wide != nullptr && wideCount == 5 && std::wcscmp(wide[1], corvanta::client::kHoldUnsharedOption) == 0) {
    return corvanta::client::HoldUnshared(wide[2], wide[3], wide[4]);
  }
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s [GoogleTest options] MODULE-PATH [FIFO-PATH]\n", argv[0]);
    return 2;
  }
  corvanta::client::modulePath = corvanta::client::Widened(argv[1]);
  if (argc == 3) {
    corvanta::client::fifoPath = corvanta::client::Widened(argv[2]);
  }

  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::fprintf(stderr, "CoInitializeEx failed\n");
    return 2;
  }
  const int result = RUN_ALL_TESTS();
  CoUninitialize();
  return result;
}
