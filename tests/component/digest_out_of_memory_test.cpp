// SPDX-License-Identifier: MIT
// The class Digest when memory runs out: this program's operator new
// (failing_operator_new.h) fails, while a test holds a FailingAllocations,
// every request of at least a given size, as an allocation too large for
// what is left fails. The component's buffers (a file's chunk, a text's encoded bytes,
// the bytes read from an array of variants) come from operator new; the
// test's own small allocations go on working. Each member raises error 7
// with a description that names its argument or file, and leaves the state
// as it was.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "component/com_support.h"
#include "component/digest_interface.h"
#include "component/failing_operator_new.h"
#include "support/temp_directory.h"

namespace corvanta::testing {
namespace {

// While it lives, operator new fails for requests of `bytes` or more.
class FailingAllocations {
 public:
  explicit FailingAllocations(std::size_t bytes) { FailAllocationsFrom(bytes); }
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
  ~FailingAllocations() { FailAllocationsFrom(std::numeric_limits<std::size_t>::max()); }
};

// Larger than any allocation of the test's own, smaller than the buffers
// that the calls below need.
constexpr std::size_t kFailFrom = 64 * 1024;

BSTR NewText(std::u16string_view units) {
  const std::basic_string<OLECHAR> text(units.begin(), units.end());
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

class DigestOutOfMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Ref<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(CLSID_Digest, IID_IClassFactory, factory.OutVoid()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDigest, object.OutVoid()), S_OK);
  }
  void TearDown() override {
    for (BSTR text : texts_) {
      SysFreeString(text);
    }
  }
  // A text that lives as long as the test.
  BSTR Keep(std::u16string_view units) { return texts_.emplace_back(NewText(units)); }
  BSTR KeepPath(const std::filesystem::path& path) {
    const Utf16Text units = PathText(path);
    return Keep(std::u16string(units.begin(), units.end()));
  }

  double TotalBytes() {
    double total = -1;
    EXPECT_EQ(object->get_TotalBytes(&total), S_OK);
    return total;
  }
  std::string Base64() {
    Text result;
    EXPECT_EQ(object->get_Base64(result.Out()), S_OK);
    return result.Ascii();
  }

  Ref<IDigest> object;

 private:
  std::vector<BSTR> texts_;
};

TEST_F(DigestOutOfMemoryTest, EachMemberRaisesError7NamingWhatDidNotFit) {
  TempDirectory dir;
  const std::filesystem::path abc = dir.Write("abc", "abc");
  BSTR path = KeepPath(abc);
  BSTR utf8 = Keep(u"utf-8");
  // Its UTF-8 bytes need a buffer larger than kFailFrom.
  BSTR longText = Keep(std::u16string(kFailFrom, u'x'));
  VARIANT longTextVariant;
  VariantInit(&longTextVariant);
  longTextVariant.vt = VT_BSTR;
  longTextVariant.bstrVal = longText;
  // An array of variants, read into bytes of its own.
  SAFEARRAY* numbers = SafeArrayCreateVector(VT_VARIANT, 1, kFailFrom);
  ASSERT_NE(numbers, nullptr);
  VARIANT numbersVariant;
  VariantInit(&numbersVariant);
  numbersVariant.vt = VT_ARRAY | VT_VARIANT;
  numbersVariant.parray = numbers;
  // A missing file, whose failure is its own, then one that needs a buffer.
  const Utf16Text missing = PathText(dir.Path() / "missing");
  SAFEARRAY* paths = SafeArrayCreateVector(VT_BSTR, -1, 2);
  ASSERT_NE(paths, nullptr);
  static_cast<BSTR*>(paths->pvData)[0] = SysAllocStringLen(missing.data(), static_cast<UINT>(missing.size()));
  static_cast<BSTR*>(paths->pvData)[1] = SysAllocString(path);
  VARIANT pathsVariant;
  VariantInit(&pathsVariant);
  pathsVariant.vt = VT_ARRAY | VT_BSTR;
  pathsVariant.parray = paths;

  struct Case {
    std::string name;
    std::function<HRESULT()> call;
    std::string description;
  };
  std::string quotedPath(1, '"');
  quotedPath += abc.string();
  quotedPath += '"';
  const std::vector<Case> cases = {
      {"HashText",
       [&] {
         Text r;
         const HRESULT hr = object->HashText(longText, utf8, r.Out());
         if (FAILED(hr)) {
           EXPECT_EQ(r.Get(), nullptr);
         }
         return hr;
       },
       "Out of memory: Text"},
      {"UpdateText", [&] { return object->UpdateText(longText, utf8); }, "Out of memory: Text"},
      {"HashBytes",
       [&] {
         Text r;
         return object->HashBytes(numbersVariant, r.Out());
       },
       "Out of memory: Bytes"},
      {"Update", [&] { return object->Update(numbersVariant); }, "Out of memory: Bytes"},
      {"Hmac",
       [&] {
         Text r;
         return object->Hmac(longTextVariant, longTextVariant, utf8, r.Out());
       },
       "Out of memory: Key"},
      {"HashFile",
       [&] {
         Text r;
         const HRESULT hr = object->HashFile(path, r.Out());
         if (FAILED(hr)) {
           EXPECT_EQ(r.Get(), nullptr);
         }
         return hr;
       },
       "Out of memory: " + quotedPath},
      // Not a Null for the file: the file is fine, the call could not be made.
      {"HashFiles",
       [&] {
         Variant r;
         const HRESULT hr = object->HashFiles(pathsVariant, &r.value);
         if (FAILED(hr)) {
           EXPECT_EQ(r.value.vt, VT_EMPTY);
         }
         return hr;
       },
       "Out of memory: " + quotedPath},
  };

  ASSERT_EQ(object->put_Uppercase(VARIANT_TRUE), S_OK);
  Text a;
  ASSERT_EQ(object->HashText(Keep(u"a"), utf8, a.Out()), S_OK);
  ASSERT_EQ(object->UpdateText(Keep(u"ab"), utf8), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HRESULT status = S_OK;
    {
      const FailingAllocations failing(kFailFrom);
      status = c.call();
    }
    EXPECT_EQ(status, static_cast<HRESULT>(0x800A0007u));
    const auto [source, description] = TakeErrorInfo();
    EXPECT_EQ(source, "CorvantaMD5.Digest");
    EXPECT_EQ(description.rfind(c.description, 0), 0u) << description;
    EXPECT_EQ(TotalBytes(), 2.0);
    EXPECT_EQ(Base64(), "DMF1ucDxtqgxw5niaXcmYQ==");
    // With the memory back, the same call works.
    EXPECT_EQ(c.call(), S_OK);
    ASSERT_EQ(object->Reset(), S_OK);
    ASSERT_EQ(object->UpdateText(Keep(u"ab"), utf8), S_OK);
    ASSERT_EQ(object->HashText(Keep(u"a"), utf8, a.Out()), S_OK);
  }
  ASSERT_EQ(object->UpdateText(Keep(u"c"), utf8), S_OK);
  Text finished;
  ASSERT_EQ(object->Finish(finished.Out()), S_OK);
  EXPECT_EQ(finished.Ascii(), "900150983CD24FB0D6963F7D28E17F72");
  SafeArrayDestroy(numbers);
  SafeArrayDestroy(paths);
}

}  // namespace
}  // namespace corvanta::testing
