// SPDX-License-Identifier: MIT
// The module's resources: the version record read through
// GetFileVersionInfo and VerQueryValue and walked entry by entry, and the
// languages and contents of the three resources.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "client_support.h"

namespace corvanta::client {
namespace {

// Checks the resources of the built module in two ways. The VersionRecord tests copy the version
// data into a buffer and ask VerQueryValue for single values, which shows what ordinary callers
// see. The VersionResource tests map the module as a data file and read the raw bytes: ReadNode
// and ChildrenOf walk the record's tree, which also shows the order of the entries, and
// LanguagesOf lists the languages of a resource. Both ways compare the strings with the one list
// in ExpectedStrings.
constexpr WORD kUnitedStatesEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The order counts: the walk over the raw string table compares the whole list in sequence, while
// the lookups through VerQueryValue go key by key.
const std::vector<std::pair<std::string, std::string>>& ExpectedStrings() {
  static const std::vector<std::pair<std::string, std::string>> strings = {
      {"Comments", "MD5 File"},
      {"CompanyName", "Corvanta"},
      {"FileDescription", "MD5 for String or File."},
      {"LegalCopyright", "Copyright (C) 2026 Corvanta"},
      {"LegalTrademarks", "Corvanta is a trademark of Corvanta"},
      {"ProductName", "Corvanta MD5"},
      {"FileVersion", "1.00"},
      {"ProductVersion", "1.00"},
      {"InternalName", "CorvantaMD5"},
      {"OriginalFilename", "CorvantaMD5.dll"},
      {"OLESelfRegister", ""},
  };
  return strings;
}

// Loads the record anew for each test. The pointers that Query returns point into `data_`, so they
// are valid only while the fixture lives and the buffer is not resized.
class VersionRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(ModulePath().c_str(), &handle);
    // A size of zero is how the call reports failure, so the test stops before it reads an empty
    // buffer.
    ASSERT_GT(size, 0u);
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(ModulePath().c_str(), 0, size, data_.data()));
  }

  // The value at `path`, or nullptr when there is none.
  const void* Query(const wchar_t* path, UINT* length) {
    void* value = nullptr;
    *length = 0;
    // The unit of `length` depends on the value: characters for an entry of a string table, bytes
    // for the fixed part and the translation list.
    if (!VerQueryValueW(data_.data(), path, &value, length)) {
      return nullptr;
    }
    return value;
  }

  std::vector<BYTE> data_;
};

TEST_F(VersionRecord, FixedPart) {
  UINT length = 0;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query(L"\\", &length));
  ASSERT_NE(fixed, nullptr);
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // The high word is the major and the low word the minor number, so this is 1.0; the LS half
  // holds the last two numbers, both zero.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  // The mask says which bits of dwFileFlags are valid; zero means none.
  EXPECT_EQ(fixed->dwFileFlagsMask, 0u);
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
  EXPECT_EQ(fixed->dwFileSubtype, 0u);
  EXPECT_EQ(fixed->dwFileDateMS, 0u);
  EXPECT_EQ(fixed->dwFileDateLS, 0u);
}

TEST_F(VersionRecord, OneTranslationUnitedStatesEnglishUnicode) {
  UINT length = 0;
  const auto* translation = static_cast<const WORD*>(Query(L"\\VarFileInfo\\Translation", &length));
  ASSERT_NE(translation, nullptr);
  // A translation is two WORDs, language and code page, so four bytes mean exactly one pair; a
  // second would make it eight.
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 0x04B0);
}

TEST_F(VersionRecord, StringsThroughVerQueryValue) {
  for (const auto& [key, value] : ExpectedStrings()) {
    // The table's name is the translation pair above in hexadecimal, 0409 and 04B0. The keys are
    // plain ASCII, so widening them character by character is enough.
    const std::wstring path = L"\\StringFileInfo\\040904B0\\" + std::wstring(key.begin(), key.end());
    UINT length = 0;
    const auto* text = static_cast<const wchar_t*>(Query(path.c_str(), &length));
    ASSERT_NE(text, nullptr) << key;
    EXPECT_EQ(Ascii(std::wstring(text, std::wcslen(text))), value) << key;
  }
}

// One node of the version record: a length, a value length, a type, a key
// and, aligned to four bytes, the value and then the children.
struct VersionNode {
  std::wstring key;
  const BYTE* value = nullptr;
  WORD valueLength = 0;  // in characters for text, in bytes otherwise
  WORD type = 0;         // 1 for text
  const BYTE* children = nullptr;
  const BYTE* end = nullptr;
};

// Rounds the offset from the start of the record, not the address, up to a multiple of four: 38
// becomes 40, and 40 stays 40.
const BYTE* AlignedInRecord(const BYTE* base, const BYTE* p) { return base + ((p - base + 3) & ~3); }

// Three WORDs take six bytes, then comes the key with its terminator. For the root,
// "VS_VERSION_INFO" takes 32 bytes and ends at 38, so the value starts at 40; its 52 bytes end at
// 92, where the children begin.
VersionNode ReadNode(const BYTE* base, const BYTE* at) {
  WORD header[3];
  std::memcpy(header, at, sizeof header);
  VersionNode node;
  // The stored length covers the whole node with its children, but not the padding before the next
  // sibling.
  node.end = at + header[0];
  node.valueLength = header[1];
  node.type = header[2];
  const auto* key = reinterpret_cast<const wchar_t*>(at + 6);
  node.key.assign(key, std::wcslen(key));
  node.value = AlignedInRecord(base, at + 6 + (node.key.size() + 1) * sizeof(wchar_t));
  // Text lengths count characters, so they are doubled to bytes: a length of 5 moves on by 10. A
  // node without a value has length 0, and its children start where the value would.
  const std::size_t valueBytes = node.type == 1 ? node.valueLength * sizeof(wchar_t) : node.valueLength;
  node.children = AlignedInRecord(base, node.value + valueBytes);
  return node;
}

std::vector<VersionNode> ChildrenOf(const BYTE* base, const VersionNode& parent) {
  std::vector<VersionNode> children;
  // A node without children yields an empty list, because its aligned value end is already at or
  // past `end`.
  for (const BYTE* at = parent.children; at < parent.end;) {
    children.push_back(ReadNode(base, at));
    // Siblings start on a multiple of four, so the padding after the child has to be skipped
    // before the next header is read.
    at = AlignedInRecord(base, children.back().end);
  }
  return children;
}

// The string table as the module stores it, entries in their order.
TEST(VersionResource, StringTableInOrderInUnitedStatesEnglish) {
  // Mapped as data, the module's resources can be read without running its entry point.
  HMODULE module = LoadLibraryExW(ModulePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC resource = FindResourceExW(module, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1), kUnitedStatesEnglish);
  ASSERT_NE(resource, nullptr);
  const auto* base = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
  ASSERT_NE(base, nullptr);

  const VersionNode root = ReadNode(base, base);
  EXPECT_EQ(root.key, L"VS_VERSION_INFO");
  EXPECT_EQ(root.valueLength, sizeof(VS_FIXEDFILEINFO));
  const std::vector<VersionNode> blocks = ChildrenOf(base, root);
  // Fatal, because the blocks are indexed next.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].key, L"StringFileInfo");
  EXPECT_EQ(blocks[1].key, L"VarFileInfo");
  const std::vector<VersionNode> tables = ChildrenOf(base, blocks[0]);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].key, L"040904B0");

  std::vector<std::pair<std::string, std::string>> strings;
  for (const VersionNode& entry : ChildrenOf(base, tables[0])) {
    EXPECT_EQ(entry.type, 1) << Ascii(entry.key);
    std::wstring value(reinterpret_cast<const wchar_t*>(entry.value), entry.valueLength);
    // The stored length may count the terminator, which the expected strings do not have: "1.00"
    // stored with length 5 would otherwise compare unequal.
    while (!value.empty() && value.back() == L'\0') {
      value.pop_back();
    }
    strings.emplace_back(Ascii(entry.key), Ascii(value));
  }
  // Equality of the vectors catches a missing, extra or reordered entry as well as a wrong value.
  EXPECT_EQ(strings, ExpectedStrings());
  FreeLibrary(module);
}

// `list` carries the address of the caller's vector through the enumeration. Returning TRUE asks
// for the next language; FALSE would stop after the first.
BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
  reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
  return TRUE;
}

// Looks only at the resource with identifier 1 of the given type. When there is none, the list
// stays empty and the caller's comparison fails. The callback runs before EnumResourceLanguagesW
// returns, so the address of a local vector is enough.
std::vector<WORD> LanguagesOf(HMODULE module, LPCWSTR type) {
  std::vector<WORD> languages;
  EnumResourceLanguagesW(module, type, MAKEINTRESOURCEW(1), CollectLanguage, reinterpret_cast<LONG_PTR>(&languages));
  return languages;
}

TEST(VersionResource, TypeLibraryAndInterfaceRecordAreLanguageNeutralVersionIsEnglish) {
  HMODULE module = LoadLibraryExW(ModulePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  // Comparing with a list of one also fails when a further language is present.
  EXPECT_EQ(LanguagesOf(module, L"TYPELIB"), std::vector<WORD>{0});
  EXPECT_EQ(LanguagesOf(module, L"_IID_MD5"), std::vector<WORD>{0});
  EXPECT_EQ(LanguagesOf(module, MAKEINTRESOURCEW(16)), std::vector<WORD>{kUnitedStatesEnglish});

  // The interface identifier record: 16, then the IID in GUID layout.
  HRSRC record = FindResourceExW(module, L"_IID_MD5", MAKEINTRESOURCEW(1), 0);
  ASSERT_NE(record, nullptr);
  // Fatal, since exactly 20 bytes are copied below: four for the number and 16 for the GUID.
  ASSERT_EQ(SizeofResource(module, record), 20u);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, record)));
  const std::vector<BYTE> got(bytes, bytes + 20);
  const std::vector<BYTE> expected = {0x10, 0x00, 0x00, 0x00, 0x96, 0xA8, 0x70, 0x1D, 0x3F, 0x8A,
                                      0xED, 0x40, 0xA0, 0x90, 0x3F, 0x98, 0xE9, 0x96, 0xCE, 0xBB};
  EXPECT_EQ(got, expected);
  FreeLibrary(module);
}

}  // namespace
}  // namespace corvanta::client
