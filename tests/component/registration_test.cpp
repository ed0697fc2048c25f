// SPDX-License-Identifier: MIT
// Unregistration when the registry no longer matches this module: the
// registered file has gone, or the module of the other architecture still
// registers the class in the other registry view.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "component/com_support.h"
#include "corvanta_guids.h"

namespace corvanta::testing {
namespace {

using Path = std::basic_string<OLECHAR>;

Path Wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

const Path kClassKey = Wide("CLSID\\{" CORVANTA_CLSID_MD5_TEXT "}");
const Path kLibraryKey = Wide("TypeLib\\{" CORVANTA_LIBID_TEXT "}");
const Path kInterfaceKey = Wide("Interface\\{" CORVANTA_IID_MD5_TEXT "}");
const Path kProgIdKey = Wide("CorvantaMD5.MD5");

// The library entries of the two architectures.
#if defined(_WIN64)
const Path kOwnLibraryEntry = kLibraryKey + Wide("\\1.0\\0\\win64");
const Path kOtherLibraryEntry = kLibraryKey + Wide("\\1.0\\0\\win32");
#else
const Path kOwnLibraryEntry = kLibraryKey + Wide("\\1.0\\0\\win32");
const Path kOtherLibraryEntry = kLibraryKey + Wide("\\1.0\\0\\win64");
#endif

// `view` selects a registry view on Windows; 0 is the program's own.
bool KeyExists(const Path& path, REGSAM view = 0) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

LSTATUS WriteDefault(const Path& path, const Path& value, REGSAM view = 0) {
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_WRITE | view, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) {
    return status;
  }
  status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(OLECHAR)));
  RegCloseKey(key);
  return status;
}

#if defined(_WIN32)
const Path kGoneFile = Wide("C:\\moved-away\\CorvantaMD5.dll");
#else
const Path kGoneFile = Wide("/nonexistent/moved-away/CorvantaMD5.so");
#endif

// Registered from a file that has since moved: the platform's
// UnRegisterTypeLib reloads the library from the registered path and
// fails, yet nothing may be left.
TEST(Unregistration, RemovesEverythingWhenTheRegisteredFileHasGone) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  ASSERT_EQ(WriteDefault(kOwnLibraryEntry, kGoneFile), ERROR_SUCCESS);
  ASSERT_EQ(WriteDefault(kClassKey + Wide("\\InprocServer32"), kGoneFile), ERROR_SUCCESS);

  EXPECT_EQ(DllUnregisterServer(), S_OK);
  for (const Path& key : {kClassKey, kProgIdKey, kLibraryKey, kInterfaceKey}) {
    EXPECT_FALSE(KeyExists(key)) << std::string(key.begin(), key.end());
  }
}

// The key of HKEY_CLASSES_ROOT that holds an entry: CLSID\{...},
// TypeLib\{...} or Interface\{...}, or a ProgID.
Path OwningKey(const OLECHAR* entryKey) {
  const Path key = entryKey;
  const std::size_t first = key.find(OLECHAR{'\\'});
  if (first == Path::npos) {
    return key;
  }
  const Path head = key.substr(0, first);
  if (head != Wide("CLSID") && head != Wide("TypeLib") && head != Wide("Interface")) {
    return head;
  }
  return key.substr(0, key.find(OLECHAR{'\\'}, first + 1));
}

// Every class, library and interface line of the description: each has
// its keys after registration, and none is left after unregistration.
TEST(Unregistration, LeavesNoKeyOfAnyClassLibraryOrInterface) {
  std::vector<Path> keys;
  for (const RegistryEntry& entry : kClassEntries) {
    keys.push_back(OwningKey(entry.key));
  }
  for (const RegistryEntry& entry : kLibraryEntries) {
    keys.push_back(OwningKey(entry.key));
  }
  for (const IID* interfaceId : kRegisteredInterfaces) {
    OLECHAR text[40] = {};
    StringFromGUID2(*interfaceId, text, 40);
    keys.push_back(Wide("Interface\\") + text);
  }

  ASSERT_EQ(DllRegisterServer(), S_OK);
  for (const Path& key : keys) {
    EXPECT_TRUE(KeyExists(key)) << std::string(key.begin(), key.end());
  }
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  for (const Path& key : keys) {
    EXPECT_FALSE(KeyExists(key)) << std::string(key.begin(), key.end());
  }
}

#if defined(_WIN32)

// The view of the other architecture, when this process can see one.
bool OtherViewOf(REGSAM& view) {
#if defined(_WIN64)
  view = KEY_WOW64_32KEY;
  return true;
#else
  view = KEY_WOW64_64KEY;
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) != FALSE && wow64 != FALSE;
#endif
}

// The other architecture's module as its registration leaves the registry:
// its class and its interface entry in its own view, its entry under the
// shared library key.
class OtherArchitectureRegistered : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OtherViewOf(otherView_)) {
      GTEST_SKIP() << "no registry view of another architecture";
    }
    ASSERT_EQ(WriteDefault(kClassKey + Wide("\\InprocServer32"), kGoneFile, otherView_), ERROR_SUCCESS);
    ASSERT_EQ(WriteDefault(kInterfaceKey, Wide("_MD5"), otherView_), ERROR_SUCCESS);
    ASSERT_EQ(WriteDefault(kOtherLibraryEntry, kGoneFile), ERROR_SUCCESS);
  }
  void TearDown() override {
    HKEY classes = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID", 0, KEY_ALL_ACCESS | otherView_, &classes) == ERROR_SUCCESS) {
      RegDeleteTreeW(classes, L"{" CORVANTA_CLSID_MD5_TEXT "}");
      RegCloseKey(classes);
    }
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kOtherLibraryEntry.c_str());
    DllUnregisterServer();
  }

  REGSAM otherView_ = 0;
};

TEST_F(OtherArchitectureRegistered, UnregisteringKeepsTheSharedKeysAndTheOtherRegistration) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  ASSERT_TRUE(KeyExists(kOwnLibraryEntry));
  ASSERT_EQ(DllUnregisterServer(), S_OK);

  EXPECT_FALSE(KeyExists(kClassKey));
  EXPECT_FALSE(KeyExists(kOwnLibraryEntry));
  EXPECT_TRUE(KeyExists(kClassKey + Wide("\\InprocServer32"), otherView_));
  EXPECT_TRUE(KeyExists(kOtherLibraryEntry));
  CLSID found = GUID_NULL;
  EXPECT_EQ(CLSIDFromProgID(kProgId, &found), S_OK);
  EXPECT_TRUE(IsEqualCLSID(found, CLSID_MD5));
  // Under Wine both views share the interface's key.
  EXPECT_TRUE(KeyExists(kInterfaceKey, otherView_));
}

TEST_F(OtherArchitectureRegistered, OnceTheOtherClassIsGoneNothingIsLeftInEitherView) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  HKEY classes = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID", 0, KEY_ALL_ACCESS | otherView_, &classes), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteTreeW(classes, L"{" CORVANTA_CLSID_MD5_TEXT "}"), ERROR_SUCCESS);
  RegCloseKey(classes);

  ASSERT_EQ(DllUnregisterServer(), S_OK);
  for (const REGSAM view : {REGSAM{0}, otherView_}) {
    for (const Path& key : {kClassKey, kProgIdKey, kLibraryKey, kInterfaceKey}) {
      EXPECT_FALSE(KeyExists(key, view)) << std::string(key.begin(), key.end()) << " in view " << view;
    }
  }
}

#endif

}  // namespace
}  // namespace corvanta::testing
