// SPDX-License-Identifier: MIT
// The conversions that the component asks VariantChangeType for (to a
// text, a Boolean, a 32-bit integer, a byte and a double),
// from the types whose conversion is more than reading a number: decimal,
// currency and date values, 64-bit integers, Booleans and byte arrays. On
// Windows (under Wine) the table is what the system's conversion gives;
// natively, the Linux layer must give the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "component/platform/platform.h"

namespace {

// A variant that owns what it holds.
struct Source {
  VARIANT value;
  Source() { VariantInit(&value); }
  Source(const Source& other) : Source() { VariantCopy(&value, const_cast<VARIANT*>(&other.value)); }
  Source& operator=(const Source&) = delete;
  ~Source() { VariantClear(&value); }
};

Source Decimal(std::uint64_t low, int scale, bool negative = false, std::uint32_t high = 0) {
  DECIMAL decimal;
  std::memset(&decimal, 0, sizeof decimal);
  decimal.Lo64 = low;
  decimal.Hi32 = high;
  decimal.scale = static_cast<BYTE>(scale);
  decimal.sign = negative ? 0x80 : 0;
  Source source;
  // A decimal fills the variant; its first two bytes are the type.
  std::memcpy(&source.value, &decimal, sizeof decimal);
  source.value.vt = VT_DECIMAL;
  return source;
}

Source Currency(std::int64_t units) {
  Source source;
  source.value.vt = VT_CY;
  source.value.cyVal.int64 = units;
  return source;
}

Source Date(double date) {
  Source source;
  source.value.vt = VT_DATE;
  source.value.date = date;
  return source;
}

Source Signed64(std::int64_t n) {
  Source source;
  source.value.vt = VT_I8;
  source.value.llVal = n;
  return source;
}

Source Unsigned64(std::uint64_t n) {
  Source source;
  source.value.vt = VT_UI8;
  source.value.ullVal = n;
  return source;
}

Source Boolean(bool b) {
  Source source;
  source.value.vt = VT_BOOL;
  source.value.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return source;
}

Source ByteArray(const std::string& bytes, LONG lowerBound = 0) {
  Source source;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, lowerBound, static_cast<ULONG>(bytes.size()));
  if (!bytes.empty()) {
    std::memcpy(array->pvData, bytes.data(), bytes.size());
  }
  source.value.vt = VT_ARRAY | VT_UI1;
  source.value.parray = array;
  return source;
}

Source SquareByteArray() {
  Source source;
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_UI1, 2, bounds);
  std::memcpy(array->pvData, "wxyz", 4);
  source.value.vt = VT_ARRAY | VT_UI1;
  source.value.parray = array;
  return source;
}

// A result as text: "R8 97", "I4 98", "BOOL -1", or a text in quotes, its
// units beyond ASCII as \uXXXX and an odd last byte as +XX.
std::string Describe(const VARIANT& result) {
  char buffer[64];
  switch (result.vt) {
    case VT_R8:
      std::snprintf(buffer, sizeof buffer, "R8 %.17g", result.dblVal);
      return buffer;
    case VT_I4:
      return "I4 " + std::to_string(result.lVal);
    case VT_I8:
      return "I8 " + std::to_string(result.llVal);
    case VT_UI1:
      return "UI1 " + std::to_string(result.bVal);
    case VT_BOOL:
      return "BOOL " + std::to_string(result.boolVal);
    case VT_BSTR: {
      std::string text = "\"";
      const UINT units = SysStringLen(result.bstrVal);
      for (UINT i = 0; i < units; ++i) {
        const unsigned unit = result.bstrVal[i];
        if (unit >= 0x20 && unit < 0x7F) {
          text.push_back(static_cast<char>(unit));
        } else {
          std::snprintf(buffer, sizeof buffer, "\\u%04x", unit);
          text += buffer;
        }
      }
      text += "\"";
      if (SysStringByteLen(result.bstrVal) % 2 != 0) {
        std::snprintf(buffer, sizeof buffer, "+%02x",
                      reinterpret_cast<const unsigned char*>(result.bstrVal)[SysStringByteLen(result.bstrVal) - 1]);
        text += buffer;
      }
      return text;
    }
    default:
      return "of type " + std::to_string(result.vt);
  }
}

struct Row {
  const char* what;
  Source source;
  VARTYPE to;
  HRESULT status;
  std::string result;  // Describe's text when the conversion succeeds
  USHORT flags = 0;
};

void Check(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.what) + " to type " + std::to_string(row.to));
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = VariantChangeType(&result, const_cast<VARIANT*>(&row.source.value), row.flags, row.to);
    EXPECT_EQ(hr, row.status) << std::hex << hr;
    if (SUCCEEDED(hr) && SUCCEEDED(row.status)) {
      EXPECT_EQ(Describe(result), row.result);
    }
    VariantClear(&result);
  }
}

constexpr HRESULT kOk = S_OK;

TEST(VariantChangeType, Decimals) {
  Source ninetySeven = Decimal(97, 0);
  DECIMAL held;
  std::memcpy(&held, &ninetySeven.value, sizeof held);
  held.wReserved = 0;
  Source byReference;
  byReference.value.vt = VT_BYREF | VT_DECIMAL;
  byReference.value.pdecVal = &held;
  Check({
      {"97", Decimal(97, 0), VT_R8, kOk, "R8 97"},
      {"97", Decimal(97, 0), VT_I4, kOk, "I4 97"},
      {"97", Decimal(97, 0), VT_UI1, kOk, "UI1 97"},
      {"97", Decimal(97, 0), VT_BOOL, kOk, "BOOL -1"},
      {"97", Decimal(97, 0), VT_BSTR, kOk, "\"97\""},
      {"97 by reference", byReference, VT_R8, kOk, "R8 97"},
      {"97 by reference", byReference, VT_BSTR, kOk, "\"97\""},
      {"97 by reference", byReference, VT_UI1, kOk, "UI1 97"},
      {"97.5", Decimal(975, 1), VT_R8, kOk, "R8 97.5"},
      {"97.5", Decimal(975, 1), VT_I4, kOk, "I4 98"},
      {"97.5", Decimal(975, 1), VT_BSTR, kOk, "\"97.5\""},
      {"98.5", Decimal(985, 1), VT_I4, kOk, "I4 98"},
      {"0.5", Decimal(5, 1), VT_I4, kOk, "I4 0"},
      {"0.5", Decimal(5, 1), VT_BSTR, kOk, "\"0.5\""},
      {"-123.45", Decimal(12345, 2, true), VT_R8, kOk, "R8 -123.45"},
      {"-123.45", Decimal(12345, 2, true), VT_I4, kOk, "I4 -123"},
      {"-123.45", Decimal(12345, 2, true), VT_BSTR, kOk, "\"-123.45\""},
      {"-1", Decimal(1, 0, true), VT_UI1, DISP_E_OVERFLOW, ""},
      {"-0", Decimal(0, 0, true), VT_BSTR, kOk, "\"0\""},
      {"-0", Decimal(0, 0, true), VT_BOOL, kOk, "BOOL 0"},
      {"0.00000", Decimal(0, 5), VT_BSTR, kOk, "\"0\""},
      {"1.000", Decimal(1000, 3), VT_BSTR, kOk, "\"1\""},
      {"255.4", Decimal(2554, 1), VT_UI1, kOk, "UI1 255"},
      {"255.5", Decimal(2555, 1), VT_UI1, DISP_E_OVERFLOW, ""},
      {"2147483647.4", Decimal(21474836474, 1), VT_I4, kOk, "I4 2147483647"},
      {"2147483647.5", Decimal(21474836475, 1), VT_I4, DISP_E_OVERFLOW, ""},
      {"2^53 + 1", Decimal(9007199254740993, 0), VT_I8, kOk, "I8 9007199254740993"},
      {"2^53 + 1", Decimal(9007199254740993, 0), VT_R8, kOk, "R8 9007199254740992"},
      {"2^64 + 1", Decimal(1, 0, false, 1), VT_BSTR, kOk, "\"18446744073709551617\""},
      {"2^64 + 1", Decimal(1, 0, false, 1), VT_I8, DISP_E_OVERFLOW, ""},
      {"the largest", Decimal(~0ULL, 0, false, ~0U), VT_BSTR, kOk, "\"79228162514264337593543950335\""},
      {"the largest", Decimal(~0ULL, 0, false, ~0U), VT_R8, kOk, "R8 7.9228162514264338e+28"},
      {"the largest", Decimal(~0ULL, 0, false, ~0U), VT_I4, DISP_E_OVERFLOW, ""},
      {"the smallest fraction", Decimal(1, 28), VT_BSTR, kOk, "\"0.0000000000000000000000000001\""},
      {"a scale of 29", Decimal(1, 29), VT_R8, E_INVALIDARG, ""},
  });
  Source badSign = Decimal(5, 0);
  reinterpret_cast<DECIMAL*>(&badSign.value)->sign = 1;
  Check({{"a sign byte of 1", badSign, VT_R8, E_INVALIDARG, ""}});
}

TEST(VariantChangeType, Currency) {
  Check({
      {"97", Currency(970000), VT_BSTR, kOk, "\"97\""},
      {"97", Currency(970000), VT_I4, kOk, "I4 97"},
      {"97", Currency(970000), VT_R8, kOk, "R8 97"},
      {"97", Currency(970000), VT_UI1, kOk, "UI1 97"},
      {"97", Currency(970000), VT_BOOL, kOk, "BOOL -1"},
      {"0", Currency(0), VT_BOOL, kOk, "BOOL 0"},
      {"0", Currency(0), VT_BSTR, kOk, "\"0\""},
      {"1.2345", Currency(12345), VT_BSTR, kOk, "\"1.2345\""},
      {"1.2345", Currency(12345), VT_I4, kOk, "I4 1"},
      {"0.5", Currency(5000), VT_I4, kOk, "I4 0"},
      {"1.5", Currency(15000), VT_I4, kOk, "I4 2"},
      {"2.5", Currency(25000), VT_I4, kOk, "I4 2"},
      {"3.5", Currency(35000), VT_I4, kOk, "I4 4"},
      {"-1.5", Currency(-15000), VT_BSTR, kOk, "\"-1.5\""},
      {"0.0001", Currency(1), VT_BSTR, kOk, "\"0.0001\""},
      {"-0.0001", Currency(-1), VT_BSTR, kOk, "\"-0.0001\""},
      {"255.5", Currency(2555000), VT_UI1, DISP_E_OVERFLOW, ""},
      {"2147483647.4999", Currency(21474836474999), VT_I4, kOk, "I4 2147483647"},
      {"2147483647.5", Currency(21474836475000), VT_I4, DISP_E_OVERFLOW, ""},
      {"the largest", Currency(INT64_MAX), VT_BSTR, kOk, "\"922337203685477.5807\""},
      {"the largest", Currency(INT64_MAX), VT_R8, kOk, "R8 922337203685477.62"},
      {"the smallest", Currency(INT64_MIN), VT_BSTR, kOk, "\"-922337203685477.5808\""},
  });
}

TEST(VariantChangeType, Dates) {
  Check({
      {"day zero", Date(0), VT_BSTR, kOk, "\"12:00:00 AM\""},
      {"day zero at noon", Date(0.5), VT_BSTR, kOk, "\"12:00:00 PM\""},
      {"day zero in the evening", Date(0.75), VT_BSTR, kOk, "\"6:00:00 PM\""},
      {"a day and a half", Date(1.5), VT_BSTR, kOk, "\"12/31/1899 12:00:00 PM\""},
      {"a whole day", Date(36526), VT_BSTR, kOk, "\"1/1/2000\""},
      {"a day at six", Date(36526.25), VT_BSTR, kOk, "\"1/1/2000 6:00:00 AM\""},
      {"a time to the second", Date(45000.123456), VT_BSTR, kOk, "\"3/15/2023 2:57:47 AM\""},
      {"a time that rounds to midnight", Date(36526.999999), VT_BSTR, kOk, "\"1/2/2000 12:00:00 AM\""},
      {"a time that rounds to zero", Date(36526.0000001), VT_BSTR, kOk, "\"1/1/2000 12:00:00 AM\""},
      {"before day zero", Date(-1.5), VT_BSTR, kOk, "\"12/29/1899 12:00:00 PM\""},
      {"half a day before day zero", Date(-0.5), VT_BSTR, kOk, "\"12:00:00 PM\""},
      {"1900 has no leap day", Date(60.5), VT_BSTR, kOk, "\"2/28/1900 12:00:00 PM\""},
      {"1 March 1900", Date(61), VT_BSTR, kOk, "\"3/1/1900\""},
      {"29 February 2000", Date(36585), VT_BSTR, kOk, "\"2/29/2000\""},
      {"the last second", Date(2958465.99999), VT_BSTR, kOk, "\"12/31/9999 11:59:59 PM\""},
      {"past the last day", Date(2958466), VT_BSTR, E_INVALIDARG, ""},
      {"the first day", Date(-657434), VT_BSTR, kOk, "\"1/1/100\""},
      {"before the first day", Date(-657435), VT_BSTR, E_INVALIDARG, ""},
      {"97", Date(97), VT_R8, kOk, "R8 97"},
      {"97", Date(97), VT_I4, kOk, "I4 97"},
      {"97", Date(97), VT_UI1, kOk, "UI1 97"},
      {"97", Date(97), VT_BOOL, kOk, "BOOL -1"},
      {"97.5", Date(97.5), VT_I4, kOk, "I4 98"},
      {"2.5", Date(2.5), VT_I4, kOk, "I4 2"},
      {"day zero", Date(0), VT_BOOL, kOk, "BOOL 0"},
  });
}

TEST(VariantChangeType, SixtyFourBitIntegersAndBooleans) {
  Check({
      {"the lowest I8", Signed64(INT64_MIN), VT_BSTR, kOk, "\"-9223372036854775808\""},
      {"the lowest I8", Signed64(INT64_MIN), VT_R8, kOk, "R8 -9.2233720368547758e+18"},
      {"2^31", Signed64(2147483648), VT_I4, DISP_E_OVERFLOW, ""},
      {"2^31", Signed64(2147483648), VT_BOOL, kOk, "BOOL -1"},
      {"-97", Signed64(-97), VT_I4, kOk, "I4 -97"},
      {"the highest UI8", Unsigned64(UINT64_MAX), VT_BSTR, kOk, "\"18446744073709551615\""},
      {"the highest UI8", Unsigned64(UINT64_MAX), VT_R8, kOk, "R8 1.8446744073709552e+19"},
      {"the highest UI8", Unsigned64(UINT64_MAX), VT_I4, DISP_E_OVERFLOW, ""},
      {"255", Unsigned64(255), VT_UI1, kOk, "UI1 255"},
      {"256", Unsigned64(256), VT_UI1, DISP_E_OVERFLOW, ""},
      {"True", Boolean(true), VT_BSTR, kOk, "\"-1\""},
      {"False", Boolean(false), VT_BSTR, kOk, "\"0\""},
      {"True in words", Boolean(true), VT_BSTR, kOk, "\"True\"", VARIANT_ALPHABOOL},
  });
}

// A byte array's bytes become the text's bytes, an odd one included.
TEST(VariantChangeType, ByteArraysToTexts) {
  Source abc = ByteArray("abc");
  SAFEARRAY* held = abc.value.parray;
  Source byReference;
  byReference.value.vt = VT_BYREF | VT_ARRAY | VT_UI1;
  byReference.value.pparray = &held;
  Source nullArray;
  nullArray.value.vt = VT_ARRAY | VT_UI1;
  nullArray.value.parray = nullptr;
  Check({
      {"abc", ByteArray("abc"), VT_BSTR, kOk, "\"\\u6261\"+63"},
      {"abcd from index 5", ByteArray("abcd", 5), VT_BSTR, kOk, "\"\\u6261\\u6463\""},
      {"no bytes", ByteArray(""), VT_BSTR, kOk, "\"\""},
      {"abc by reference", byReference, VT_BSTR, kOk, "\"\\u6261\"+63"},
      {"a null array", nullArray, VT_BSTR, E_INVALIDARG, ""},
      {"two dimensions", SquareByteArray(), VT_BSTR, E_INVALIDARG, ""},
      {"abc", ByteArray("abc"), VT_I4, DISP_E_TYPEMISMATCH, ""},
  });
}

}  // namespace
