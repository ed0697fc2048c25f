// SPDX-License-Identifier: MIT
#include "variant_change.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "component/platform/ascii_case.h"
#include "date_text.h"
#include "dispatch_interface.h"

namespace {

// An unsigned integer of 96 bits, the magnitude of a decimal number, in
// three 32-bit parts, lowest first.
struct Wide96 {
  std::uint32_t part[3] = {};

  static Wide96 Of(std::uint32_t high, std::uint64_t low) {
    Wide96 n;
    n.part[0] = static_cast<std::uint32_t>(low);
    n.part[1] = static_cast<std::uint32_t>(low >> 32);
    n.part[2] = high;
    return n;
  }
  bool IsZero() const { return part[0] == 0 && part[1] == 0 && part[2] == 0; }
  bool FitsIn64() const { return part[2] == 0; }
  std::uint64_t Low64() const { return (std::uint64_t{part[1]} << 32) | part[0]; }

  // Divides by 10 in place and returns the remainder.
  unsigned DivideBy10() {
    // Long division, highest part first. The remainder carried down is below 10, so each partial
    // quotient fits in 32 bits. For 2^32, part 1 leaves remainder 1, and part 0 then divides
    // 4294967296 into 429496729 with remainder 6.
    std::uint64_t remainder = 0;
    for (int i = 2; i >= 0; --i) {
      const std::uint64_t dividend = (remainder << 32) | part[i];
      part[i] = static_cast<std::uint32_t>(dividend / 10);
      remainder = dividend % 10;
    }
    return static_cast<unsigned>(remainder);
  }

  // Adds one; false when it does not fit in 96 bits.
  bool Increment() {
    for (std::uint32_t& p : part) {
      // A part that becomes 0 has wrapped, so the carry moves on to the next; any other result
      // ends the addition.
      if (++p != 0) {
        return true;
      }
    }
    return false;
  }
};

// A number with a decimal point: magnitude / 10^scale, negative or not.
// Currency is one with the scale 4, a decimal one with a scale up to 28.
struct Scaled {
  Wide96 magnitude;
  int scale = 0;
  bool negative = false;
};

constexpr int kMostDecimalScale = 28;
constexpr int kCurrencyScale = 4;

// A source value, read once into the widest form of its kind.
struct Value {
  // The kind tells which of the fields below is set; the others keep their defaults.
  enum class Kind { Empty, Signed, Unsigned, Real, Date, Scaled, Boolean, Text } kind = Kind::Empty;
  std::int64_t whole = 0;
  std::uint64_t unsignedWhole = 0;
  // The number of a real or a date.
  double real = 0.0;
  Scaled scaled;
  bool boolean = false;
  // Borrowed from the source variant and not owned, so the source must stay unchanged for as long
  // as this value is used.
  const OLECHAR* text = nullptr;
  UINT textLength = 0;
};

// Currency counts ten-thousandths, so 12345 units are 1.2345. Negating in unsigned arithmetic
// gives 2^63 for the lowest value, which the signed type could not hold.
Scaled CurrencyValue(std::int64_t units) {
  Scaled value;
  value.negative = units < 0;
  // The magnitude of the lowest value too, in unsigned arithmetic.
  const std::uint64_t magnitude =
      value.negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  value.magnitude = Wide96::Of(0, magnitude);
  value.scale = kCurrencyScale;
  return value;
}

// A DECIMAL's value; E_INVALIDARG for a scale past 28 or a sign byte other
// than 0 or DECIMAL_NEG.
HRESULT DecimalValue(const DECIMAL& decimal, Scaled* out) {
  constexpr BYTE kNegative = 0x80;
  // Masking out the top bit leaves any other sign bits, and one of those is enough to refuse the
  // number.
  if (decimal.scale > kMostDecimalScale || (decimal.sign & ~kNegative) != 0) {
    return E_INVALIDARG;
  }
  out->magnitude = Wide96::Of(decimal.Hi32, decimal.Lo64);
  out->scale = decimal.scale;
  out->negative = decimal.sign == kNegative;
  return S_OK;
}

// The scaled number as the nearest whole number, ties to even; false when
// it does not fit in 96 bits.
bool RoundScaled(const Scaled& value, Wide96* whole) {
  Wide96 quotient = value.magnitude;
  unsigned lastDigit = 0;
  bool beyond = false;
  // Each round drops the lowest digit. At the end lastDigit is the first digit after the point,
  // and beyond tells whether any digit after that one was not 0.
  for (int i = 0; i < value.scale; ++i) {
    beyond = beyond || lastDigit != 0;
    lastDigit = quotient.DivideBy10();
  }
  const bool odd = (quotient.part[0] & 1U) != 0;
  // 25 with scale 1 leaves 2 and a dropped 5, an exact tie on an even number, so it stays 2. 35
  // becomes 4, since 3 is odd. 2501 with scale 3 becomes 3, since the 1 puts it past the tie.
  if (lastDigit > 5 || (lastDigit == 5 && (beyond || odd))) {
    return quotient.Increment() && (*whole = quotient, true);
  }
  *whole = quotient;
  return true;
}

double ScaledToReal(const Scaled& value) {
  // The power of ten is built first so that the magnitude is divided only once, instead of being
  // rounded at each of several divisions.
  long double divisor = 1.0L;
  for (int i = 0; i < value.scale; ++i) {
    divisor *= 10.0L;
  }
  constexpr long double kTwoTo64 = 18446744073709551616.0L;
  const long double magnitude =
      static_cast<long double>(value.magnitude.part[2]) * kTwoTo64 + static_cast<long double>(value.magnitude.Low64());
  const auto real = static_cast<double>(magnitude / divisor);
  return value.negative ? -real : real;
}

// Round to nearest, ties to even, whatever the rounding mode in force.
double RoundHalfEven(double v) {
  // Since floor goes downwards, the fraction is not negative even for negative input: -2.5 gives
  // -3 and 0.5, and as -3 is odd the result is -2. For an infinity the fraction is NaN, both tests
  // fail and the infinity is returned.
  double rounded = std::floor(v);
  const double fraction = v - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) {
    rounded += 1.0;
  }
  return rounded;
}

bool IsSpace(OLECHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A number written as text: optional sign, digits with an optional
// fraction and exponent, or &H / &O followed by hexadecimal or octal digits.
HRESULT ParseNumber(const OLECHAR* text, UINT length, Value* out) {
  UINT begin = 0;
  UINT end = length;
  while (begin < end && IsSpace(text[begin])) {
    ++begin;
  }
  while (end > begin && IsSpace(text[end - 1])) {
    --end;
  }
  std::string ascii;
  for (UINT i = begin; i < end; ++i) {
    // Checked before the cast to char, which would otherwise turn a wider character into an
    // unrelated ASCII one.
    if (text[i] > 0x7F) {
      return DISP_E_TYPEMISMATCH;
    }
    ascii.push_back(static_cast<char>(text[i]));
  }
  if (ascii.empty()) {
    return DISP_E_TYPEMISMATCH;
  }
  // More than two characters are needed, so "&H" alone falls through and is refused by the
  // character check further down.
  if (ascii.size() > 2 && ascii[0] == '&' &&
      (ascii[1] == 'H' || ascii[1] == 'h' || ascii[1] == 'O' || ascii[1] == 'o')) {
    const int base = (ascii[1] == 'H' || ascii[1] == 'h') ? 16 : 8;
    char* stop = nullptr;
    const unsigned long long parsed = std::strtoull(ascii.c_str() + 2, &stop, base);
    // strtoull itself accepts a sign or blanks before the digits, so the first character after the
    // prefix is checked separately. The test of *stop refuses anything left over after the digits.
    if (*stop != '\0' || ascii[2] == '-' || ascii[2] == '+' || IsSpace(static_cast<OLECHAR>(ascii[2]))) {
      return DISP_E_TYPEMISMATCH;
    }
    // Also catches numbers too long for strtoull, which returns its greatest value for them.
    if (parsed > 0xFFFFFFFFull) {
      return DISP_E_OVERFLOW;
    }
    // Like the platform, eight hexadecimal digits give a signed 32-bit pattern.
    out->kind = Value::Kind::Signed;
    // Values above 0x7FFFFFFF have 2^32 subtracted: &HFFFFFFFF gives -1 and &H80000000 gives
    // -2147483648, while &HFFFF stays 65535.
    out->whole =
        parsed > 0x7FFFFFFFull ? static_cast<std::int64_t>(parsed) - 0x100000000LL : static_cast<std::int64_t>(parsed);
    return S_OK;
  }
  // strtod would also take "inf", "nan" and hexadecimal numbers such as "0x1F"; allowing only
  // these characters keeps them out.
  for (const char c : ascii) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
    if (!allowed) {
      return DISP_E_TYPEMISMATCH;
    }
  }
  char* stop = nullptr;
  const double parsed = std::strtod(ascii.c_str(), &stop);
  // All of the text must be used up: "1.2.3" stops at the second point and is refused.
  if (*stop != '\0' || stop == ascii.c_str()) {
    return DISP_E_TYPEMISMATCH;
  }
  // A number too large for a double, such as "1e999", comes back from strtod as infinity.
  if (!std::isfinite(parsed)) {
    return DISP_E_OVERFLOW;
  }
  out->kind = Value::Kind::Real;
  out->real = parsed;
  return S_OK;
}

// Reads a non-array source of any supported type, through one level of
// reference.
HRESULT Read(const VARIANT& source, Value* out) {
  const VARTYPE vt = source.vt;
  const bool byRef = (vt & VT_BYREF) != 0;
  const VARTYPE base = static_cast<VARTYPE>(vt & ~VT_BYREF);
  // One test serves all reference types, because the pointer members share their storage with
  // byref.
  if (byRef && source.byref == nullptr) {
    return E_INVALIDARG;
  }
  // These three helpers set the kind together with its field, so that the two cannot disagree. The
  // integer widths all end up in 64 bits.
  auto signedValue = [out](std::int64_t v) {
    out->kind = Value::Kind::Signed;
    out->whole = v;
    return S_OK;
  };
  auto unsignedValue = [out](std::uint64_t v) {
    out->kind = Value::Kind::Unsigned;
    out->unsignedWhole = v;
    return S_OK;
  };
  auto realValue = [out](double v) {
    out->kind = Value::Kind::Real;
    out->real = v;
    return S_OK;
  };
  switch (base) {
    case VT_EMPTY:
      // VT_EMPTY has no value that a reference could point to.
      if (byRef) {
        return DISP_E_TYPEMISMATCH;
      }
      out->kind = Value::Kind::Empty;
      return S_OK;
    case VT_I1:
      return signedValue(byRef ? *source.pcVal : source.cVal);
    case VT_I2:
      return signedValue(byRef ? *source.piVal : source.iVal);
    case VT_I4:
    case VT_INT:
      return signedValue(byRef ? *source.plVal : source.lVal);
    case VT_I8:
      return signedValue(byRef ? *source.pllVal : source.llVal);
    case VT_UI1:
      return unsignedValue(byRef ? *source.pbVal : source.bVal);
    case VT_UI2:
      return unsignedValue(byRef ? *source.puiVal : source.uiVal);
    case VT_UI4:
    case VT_UINT:
      return unsignedValue(byRef ? *source.pulVal : source.ulVal);
    case VT_UI8:
      return unsignedValue(byRef ? *source.pullVal : source.ullVal);
    case VT_R4:
      return realValue(byRef ? *source.pfltVal : source.fltVal);
    case VT_R8:
      return realValue(byRef ? *source.pdblVal : source.dblVal);
    case VT_CY:
      out->kind = Value::Kind::Scaled;
      out->scaled = CurrencyValue(byRef ? source.pcyVal->int64 : source.cyVal.int64);
      return S_OK;
    case VT_DATE:
      out->kind = Value::Kind::Date;
      out->real = byRef ? *source.pdate : source.date;
      return S_OK;
    case VT_DECIMAL: {
      // A decimal held by value fills the whole variant, its first two
      // bytes being the type.
      DECIMAL decimal;
      if (byRef) {
        decimal = *source.pdecVal;
      } else {
        std::memcpy(&decimal, &source, sizeof decimal);
      }
      out->kind = Value::Kind::Scaled;
      return DecimalValue(decimal, &out->scaled);
    }
    case VT_BOOL:
      out->kind = Value::Kind::Boolean;
      // Any value other than VARIANT_FALSE counts as true, not just VARIANT_TRUE.
      out->boolean = (byRef ? *source.pboolVal : source.boolVal) != VARIANT_FALSE;
      return S_OK;
    case VT_BSTR: {
      // The characters are not copied; the value points into the source's string.
      BSTR text = byRef ? *source.pbstrVal : source.bstrVal;
      out->kind = Value::Kind::Text;
      out->text = text;
      out->textLength = SysStringLen(text);
      return S_OK;
    }
    case VT_VARIANT:
      // One level only: a variant that refers on to another reference
      // (or to itself) is no value.
      if (!byRef || (source.pvarVal->vt & VT_BYREF) != 0) {
        return byRef ? E_INVALIDARG : DISP_E_BADVARTYPE;
      }
      // The inner variant is no reference, so the recursion ends there. If it is again a
      // VT_VARIANT, it gives DISP_E_BADVARTYPE.
      return Read(*source.pvarVal, out);
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// The value as a whole number in [low, high], rounding reals half to even.
HRESULT ToWhole(const Value& value, long double low, long double high, std::int64_t* signedOut,
                std::uint64_t* unsignedOut) {
  // All kinds are brought to one long double so that a single range check serves every target.
  // Being exact at the ends of the 64-bit ranges depends on a long double with at least 64 bits of
  // precision.
  long double number = 0;
  switch (value.kind) {
    case Value::Kind::Empty:
      number = 0;
      break;
    case Value::Kind::Signed:
      number = static_cast<long double>(value.whole);
      break;
    case Value::Kind::Unsigned:
      number = static_cast<long double>(value.unsignedWhole);
      break;
    case Value::Kind::Real:
    case Value::Kind::Date:
      // NaN is neither below low nor above high, so it would pass the range check and reach the
      // integer casts.
      if (std::isnan(value.real)) {
        return DISP_E_OVERFLOW;
      }
      number = RoundHalfEven(value.real);
      break;
    case Value::Kind::Scaled: {
      Wide96 whole;
      // The magnitude must fit in 64 bits after rounding; the sign is applied afterwards.
      if (!RoundScaled(value.scaled, &whole) || !whole.FitsIn64()) {
        return DISP_E_OVERFLOW;
      }
      number = static_cast<long double>(whole.Low64());
      if (value.scaled.negative) {
        number = -number;
      }
      break;
    }
    case Value::Kind::Boolean:
      // True is -1 as a number, so converting it to an unsigned type fails the range check with
      // DISP_E_OVERFLOW.
      number = value.boolean ? -1 : 0;
      break;
    case Value::Kind::Text: {
      Value parsed;
      const HRESULT hr = ParseNumber(value.text, value.textLength, &parsed);
      if (FAILED(hr)) {
        return hr;
      }
      // ParseNumber gives only signed or real values, so this recursion is one level deep.
      return ToWhole(parsed, low, high, signedOut, unsignedOut);
    }
  }
  // The check follows the rounding: for a byte, 254.5 becomes 254 and fits, 255.5 becomes 256 and
  // overflows, and -0.5 becomes 0 and fits.
  if (number < low || number > high) {
    return DISP_E_OVERFLOW;
  }
  // A negative number gets here only for signed targets, as the unsigned ones pass 0 for low, and
  // it leaves *unsignedOut alone. Otherwise both outputs are set; a number above the signed 64-bit
  // range gives 0 in *signedOut, because casting it would be undefined. Callers with an unsigned
  // target read *unsignedOut.
  if (number < 0) {
    *signedOut = static_cast<std::int64_t>(number);
  } else {
    *unsignedOut = static_cast<std::uint64_t>(number);
    *signedOut = number <= static_cast<long double>(std::numeric_limits<std::int64_t>::max())
                     ? static_cast<std::int64_t>(number)
                     : 0;
  }
  return S_OK;
}

// Widens each kind to a double without a range check. True becomes -1, and text goes through
// ParseNumber, whose result is never text again.
HRESULT ToReal(const Value& value, double* out) {
  switch (value.kind) {
    case Value::Kind::Empty:
      *out = 0.0;
      return S_OK;
    case Value::Kind::Signed:
      *out = static_cast<double>(value.whole);
      return S_OK;
    case Value::Kind::Unsigned:
      *out = static_cast<double>(value.unsignedWhole);
      return S_OK;
    case Value::Kind::Real:
    case Value::Kind::Date:
      *out = value.real;
      return S_OK;
    case Value::Kind::Scaled:
      *out = ScaledToReal(value.scaled);
      return S_OK;
    case Value::Kind::Boolean:
      *out = value.boolean ? -1.0 : 0.0;
      return S_OK;
    case Value::Kind::Text: {
      Value parsed;
      const HRESULT hr = ParseNumber(value.text, value.textLength, &parsed);
      if (FAILED(hr)) {
        return hr;
      }
      return ToReal(parsed, out);
    }
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT ToBoolean(const Value& value, bool* out) {
  if (value.kind == Value::Kind::Boolean) {
    *out = value.boolean;
    return S_OK;
  }
  // The two words are tried before the number, since ParseNumber would refuse their letters. Other
  // text must be a number: "2" is true, "0" is false and "abc" gives DISP_E_TYPEMISMATCH.
  if (value.kind == Value::Kind::Text) {
    if (corvanta::EqualsIgnoringCase({value.text, value.textLength}, "true")) {
      *out = true;
      return S_OK;
    }
    if (corvanta::EqualsIgnoringCase({value.text, value.textLength}, "false")) {
      *out = false;
      return S_OK;
    }
  }
  // For the remaining kinds, anything other than zero is true. On failure *out is not written.
  double number = 0.0;
  const HRESULT hr = ToReal(value, &number);
  if (SUCCEEDED(hr)) {
    *out = number != 0.0;
  }
  return hr;
}

BSTR AsciiToBstr(const char* ascii) {
  OLECHAR wide[64];
  UINT length = 0;
  for (; ascii[length] != '\0' && length < 64; ++length) {
    // Going through unsigned char avoids sign extension where char is signed.
    wide[length] = static_cast<OLECHAR>(static_cast<unsigned char>(ascii[length]));
  }
  // The length is passed along, so the local array needs no terminator.
  return SysAllocStringLen(wide, length);
}

// Real numbers as text: up to 15 significant digits (7 for single
// precision), no trailing zeros, an exponent "E+nn" for very large or small
// magnitudes.
BSTR RealToText(double number, int digits) {
  char buffer[48];
  // The %G format drops ending zeros and picks the exponent form by itself: with 15 digits, 0.1
  // gives "0.1" and 1e15 gives "1E+15".
  std::snprintf(buffer, sizeof buffer, "%.*G", digits, number);
  return AsciiToBstr(buffer);
}

// A scaled number as text: its digits with a point before the last `scale`
// of them, without the zeros that end a fraction, and "-" before a
// negative number other than zero.
BSTR ScaledToText(const Scaled& value) {
  // 29 digits of 96 bits, a point, a zero before it, a sign.
  char digits[40];
  int count = 0;
  Wide96 rest = value.magnitude;
  // Lowest first, and at least one before the point.
  do {
    // Running on until count is above the scale supplies the zeros that small numbers need: 5 with
    // scale 4 is stored as 5, 0, 0, 0, 0 and becomes "0.0005".
    digits[count++] = static_cast<char>('0' + rest.DivideBy10());
  } while (!rest.IsZero() || count <= value.scale);
  // digits holds the lowest digit first; skip the fraction's ending zeros.
  int first = 0;
  // Stops at the scale, so zeros before the point are kept: 20000 with scale 4 gives "2", and
  // 200000 gives "20".
  while (first < value.scale && digits[first] == '0') {
    ++first;
  }
  char text[48];
  int length = 0;
  if (value.negative && !value.magnitude.IsZero()) {
    text[length++] = '-';
  }
  for (int i = count - 1; i >= first; --i) {
    // The lowest `scale` digits are the fraction, so the point goes in front of index scale - 1.
    // For 12500 with scale 4, first is 2 and the loop writes 1, the point, 2 and 5. When the whole
    // fraction was skipped, this index is not reached and no point is written.
    if (i == value.scale - 1) {
      text[length++] = '.';
    }
    text[length++] = digits[i];
  }
  text[length] = '\0';
  return AsciiToBstr(text);
}

HRESULT ToText(const Value& value, USHORT flags, VARTYPE sourceType, BSTR* out) {
  char buffer[kLongestDateText + 1];
  switch (value.kind) {
    // An empty value becomes an allocated string of length 0 and not a null one, because null
    // means a failed allocation at the end.
    case Value::Kind::Empty:
      *out = SysAllocStringLen(nullptr, 0);
      break;
    case Value::Kind::Signed:
      std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value.whole));
      *out = AsciiToBstr(buffer);
      break;
    case Value::Kind::Unsigned:
      std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(value.unsignedWhole));
      *out = AsciiToBstr(buffer);
      break;
    // A single-precision source gets 7 digits because 15 would show its rounding: 0.1 would read
    // 0.100000001490116.
    case Value::Kind::Real:
      *out = RealToText(value.real, sourceType == VT_R4 ? 7 : 15);
      break;
    case Value::Kind::Date: {
      const HRESULT hr = DateToText(value.real, buffer);
      if (FAILED(hr)) {
        return hr;
      }
      *out = AsciiToBstr(buffer);
      break;
    }
    // Currency and decimals are written from their exact digits, without passing through a double.
    case Value::Kind::Scaled:
      *out = ScaledToText(value.scaled);
      break;
    case Value::Kind::Boolean:
      if ((flags & VARIANT_ALPHABOOL) != 0) {
        *out = AsciiToBstr(value.boolean ? "True" : "False");
      } else {
        *out = AsciiToBstr(value.boolean ? "-1" : "0");
      }
      break;
    case Value::Kind::Text:
      *out = SysAllocStringLen(value.text, value.textLength);
      break;
  }
  // One test for all cases, as every case that gets here has set *out from an allocation.
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

// The limits of an integer type in the type that ToWhole compares with.
template <typename T>
constexpr long double Lowest() {
  return static_cast<long double>(std::numeric_limits<T>::lowest());
}
template <typename T>
constexpr long double Highest() {
  return static_cast<long double>(std::numeric_limits<T>::max());
}

// Fills `result` with the converted value of `source`.
HRESULT Convert(const VARIANT& source, USHORT flags, VARTYPE vt, VARIANT* result) {
  Value value;
  // Read before the result gets its type, so an unreadable source leaves the result empty.
  HRESULT hr = Read(source, &value);
  if (FAILED(hr)) {
    return hr;
  }
  const VARTYPE sourceType = static_cast<VARTYPE>(source.vt & ~VT_BYREF);
  std::int64_t whole = 0;
  std::uint64_t unsignedWhole = 0;
  // Set even though the conversion may still fail. The caller has zeroed the result, so clearing
  // it then finds only null pointers.
  result->vt = vt;
  switch (vt) {
    case VT_EMPTY:
      return S_OK;
    case VT_I1:
      // If this fails, whole is still 0 and the member set from it is thrown away with the result;
      // the error code is what counts.
      hr = ToWhole(value, Lowest<std::int8_t>(), Highest<std::int8_t>(), &whole, &unsignedWhole);
      result->cVal = static_cast<char>(whole);
      return hr;
    case VT_I2:
      hr = ToWhole(value, Lowest<std::int16_t>(), Highest<std::int16_t>(), &whole, &unsignedWhole);
      result->iVal = static_cast<SHORT>(whole);
      return hr;
    case VT_I4:
    case VT_INT:
      hr = ToWhole(value, Lowest<std::int32_t>(), Highest<std::int32_t>(), &whole, &unsignedWhole);
      result->lVal = static_cast<LONG>(whole);
      return hr;
    case VT_I8:
      hr = ToWhole(value, Lowest<std::int64_t>(), Highest<std::int64_t>(), &whole, &unsignedWhole);
      result->llVal = whole;
      return hr;
    case VT_UI1:
      // Unsigned targets have 0 as their lower limit and take their value from unsignedWhole.
      hr = ToWhole(value, 0, Highest<std::uint8_t>(), &whole, &unsignedWhole);
      result->bVal = static_cast<BYTE>(unsignedWhole);
      return hr;
    case VT_UI2:
      hr = ToWhole(value, 0, Highest<std::uint16_t>(), &whole, &unsignedWhole);
      result->uiVal = static_cast<USHORT>(unsignedWhole);
      return hr;
    case VT_UI4:
    case VT_UINT:
      hr = ToWhole(value, 0, Highest<std::uint32_t>(), &whole, &unsignedWhole);
      result->ulVal = static_cast<ULONG>(unsignedWhole);
      return hr;
    case VT_UI8:
      hr = ToWhole(value, 0, Highest<std::uint64_t>(), &whole, &unsignedWhole);
      result->ullVal = unsignedWhole;
      return hr;
    case VT_R4: {
      double number = 0.0;
      hr = ToReal(value, &number);
      // A finite number past the range of a float, such as 1e39, is an overflow, while infinities
      // and NaN are passed on as they are.
      if (SUCCEEDED(hr) && std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max()) {
        return DISP_E_OVERFLOW;
      }
      result->fltVal = static_cast<float>(number);
      return hr;
    }
    case VT_R8:
      return ToReal(value, &result->dblVal);
    case VT_BOOL: {
      bool truth = false;
      hr = ToBoolean(value, &truth);
      // Stored as one of the two standard values, whatever number the source held.
      result->boolVal = truth ? VARIANT_TRUE : VARIANT_FALSE;
      return hr;
    }
    case VT_BSTR:
      result->bstrVal = nullptr;
      return ToText(value, flags, sourceType, &result->bstrVal);
    // A type without a case above is no target for a converted value.
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// A byte array as a text, as the platform makes one: its bytes become the
// text's bytes, two to a UTF-16 unit, lowest first; an odd last byte stays
// in the text's byte length, past its last whole unit.
HRESULT BytesToText(const VARIANT& source, VARIANT* destination) {
  const bool byRef = (source.vt & VT_BYREF) != 0;
  if (byRef && source.pparray == nullptr) {
    return E_INVALIDARG;
  }
  const SAFEARRAY* array = byRef ? *source.pparray : source.parray;
  // Needs one dimension of one-byte elements, so that the element count is also the byte count.
  if (array == nullptr || array->cDims != 1 || array->cbElements != 1) {
    return E_INVALIDARG;
  }
  const ULONG count = array->rgsabound[0].cElements;
  // A null data pointer is normal for an empty array, but not for one that claims to have
  // elements.
  if (count != 0 && array->pvData == nullptr) {
    return E_INVALIDARG;
  }
  // The bytes 41 00 42 give a text of 3 bytes: the unit "A" and the odd byte 42.
  BSTR text = SysAllocStringByteLen(static_cast<const char*>(array->pvData), count);
  if (text == nullptr) {
    return E_OUTOFMEMORY;
  }
  // Cleared only once the text exists, because the destination may be the source itself and own
  // the array just read.
  VariantClear(destination);
  destination->vt = VT_BSTR;
  destination->bstrVal = text;
  return S_OK;
}

}  // namespace

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  if (pvargDest == nullptr || pvarSrc == nullptr) {
    return E_INVALIDARG;
  }
  const VARTYPE sourceType = static_cast<VARTYPE>(pvarSrc->vt & ~VT_BYREF);
  // Has to come before the general array rule below, which would refuse this pair as a mismatch.
  if (sourceType == (VT_ARRAY | VT_UI1) && vt == VT_BSTR) {
    return BytesToText(*pvarSrc, pvargDest);
  }
  if ((sourceType & VT_ARRAY) != 0 || (vt & (VT_ARRAY | VT_BYREF)) != 0) {
    // Arrays convert only to their own type, as a copy.
    if (vt != sourceType) {
      return DISP_E_TYPEMISMATCH;
    }
  }
  // VT_NULL converts to nothing but itself.
  if (sourceType == VT_NULL && vt != VT_NULL) {
    return DISP_E_TYPEMISMATCH;
  }
  if (vt == sourceType) {
    // Equal types held by value need only a copy, and nothing at all when source and destination
    // are the same variant.
    if ((pvarSrc->vt & VT_BYREF) == 0) {
      return pvargDest == pvarSrc ? S_OK : VariantCopy(pvargDest, pvarSrc);
    }
    if ((vt & VT_ARRAY) != 0) {
      SAFEARRAY* copy = nullptr;
      // A null reference is handled like a null array: SafeArrayCopy succeeds and the destination
      // gets a null array of the type.
      const HRESULT hr = SafeArrayCopy(pvarSrc->pparray == nullptr ? nullptr : *pvarSrc->pparray, &copy);
      if (FAILED(hr)) {
        return hr;
      }
      VariantClear(pvargDest);
      pvargDest->vt = vt;
      pvargDest->parray = copy;
      return S_OK;
    }
  }
  // References to single values of the target type come here too, so VT_BYREF with VT_I4 is read
  // through and stored as a plain VT_I4. The separate result keeps the destination unchanged on
  // failure and lets it be the same variant as the source.
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = Convert(*pvarSrc, wFlags, vt, &result);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  // The old content goes only after the conversion has finished reading the source. The plain
  // assignment then hands over any string in the result, so the result must not be cleared as
  // well.
  VariantClear(pvargDest);
  *pvargDest = result;
  return S_OK;
}

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID /*lcid*/, USHORT wFlags,
                            VARTYPE vt) {
  // The locale has no influence on the result.
  return VariantChangeType(pvargDest, pvarSrc, wFlags, vt);
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (pvargDest == nullptr || pvargSrc == nullptr) {
    return E_INVALIDARG;
  }
  // Without this test, clearing the destination would release the content that the copy was made
  // from.
  if (pvargDest == pvargSrc) {
    return S_OK;
  }
  // The bitwise copy is enough for numbers, for a decimal that fills the whole variant, and for
  // references, which go on pointing to the same data. The branches below replace or count what a
  // variant owns.
  VARIANT copy = *pvargSrc;
  const VARTYPE vt = pvargSrc->vt;
  if ((vt & VT_BYREF) == 0) {
    if ((vt & VT_ARRAY) != 0) {
      // On failure, for example E_NOTIMPL for an array of variants, the destination has not been
      // touched yet.
      const HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
      if (FAILED(hr)) {
        return hr;
      }
    } else if (vt == VT_BSTR && pvargSrc->bstrVal != nullptr) {
      // Copied by length, so NULs inside the text are kept.
      copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
      if (copy.bstrVal == nullptr) {
        return E_OUTOFMEMORY;
      }
    } else if ((vt == VT_UNKNOWN || vt == VT_DISPATCH) && pvargSrc->punkVal != nullptr) {
      // The reference is added before the destination is cleared, since the destination may hold
      // the last other reference to the same object.
      pvargSrc->punkVal->AddRef();
    }
  }
  VariantClear(pvargDest);
  *pvargDest = copy;
  return S_OK;
}
