// The Windows client tests: a program of the platform that loads the
// registered CorvantaMD5.dll through COM, reads its type library and
// version record, and calls it in-apartment and from a second apartment.
//   windows_client_tests.exe [GoogleTest options] MODULE-PATH
#include <gtest/gtest.h>

#include <cstdio>

#include "client_support.h"

namespace corvanta::client {

namespace {
std::wstring modulePath;
}

const std::wstring& ModulePath() { return modulePath; }

}  // namespace corvanta::client

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s [GoogleTest options] MODULE-PATH\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  corvanta::client::modulePath.assign(path.begin(), path.end());

  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::fprintf(stderr, "CoInitializeEx failed\n");
    return 2;
  }
  const int result = RUN_ALL_TESTS();
  CoUninitialize();
  return result;
}
