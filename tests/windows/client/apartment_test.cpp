// SPDX-License-Identifier: MIT
// Calls from a second single-threaded apartment through a pointer that the
// platform marshalled from the type library: texts, written-back
// arguments, byte arrays and failure statuses arrive. (Wine does not carry
// the error information across; Windows does, so only the status is
// required here.)
#include <gtest/gtest.h>

#include <string>

#include "apartment_owner.h"
#include "client_support.h"

namespace corvanta::client {
namespace {

TEST(SecondApartment, CallsThroughTheMarshalledPointer) {
  OwningApartment<_MD5> owner(CreateMd5, IID__MD5);
  ASSERT_EQ(owner.status(), S_OK);
  Ref<_MD5> proxy;
  ASSERT_EQ(owner.Unmarshal(proxy), S_OK);
  EXPECT_NE(static_cast<const void*>(proxy.Get()), owner.object()) << "a proxy, not the object itself";

  Bstr text(L"abc");
  Bstr digest;
  ASSERT_EQ(proxy->MD5(text.InOut(), digest.Out()), S_OK);
  EXPECT_EQ(Ascii(digest), "D6963F7D90015098");
  EXPECT_EQ(text.Text(), L"abc");
  Bstr registerA;
  ASSERT_EQ(proxy->get_RegisterA(registerA.Out()), S_OK);
  EXPECT_EQ(Ascii(registerA), "-1739587184");

  LONG value = 1;
  LONG bits = 33;
  LONG result = 0;
  ASSERT_EQ(proxy->LongLeftRotate(&value, &bits, &result), S_OK);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(bits, 1);

  ASSERT_EQ(proxy->MD5Init(), S_OK);
  ByteSafeArray bytes(BytesOf("abc"));
  LONG length = 3;
  ASSERT_EQ(proxy->MD5Update(&length, bytes.InOut()), S_OK);
  EXPECT_EQ(length, 3);
  ASSERT_EQ(proxy->MD5Final(), S_OK);
  Bstr values;
  ASSERT_EQ(proxy->GetValues(values.Out()), S_OK);
  EXPECT_EQ(Ascii(values), "D6963F7D90015098");
}

TEST(SecondApartment, FailureStatusesArrive) {
  OwningApartment<_MD5> owner(CreateMd5, IID__MD5);
  ASSERT_EQ(owner.status(), S_OK);
  Ref<_MD5> proxy;
  ASSERT_EQ(owner.Unmarshal(proxy), S_OK);

  const std::wstring letters(32768, L'a');
  Bstr text(letters.c_str(), static_cast<UINT>(letters.size()));
  Bstr digest;
  EXPECT_EQ(proxy->MD5(text.InOut(), digest.Out()), RuntimeErrorStatus(6));
  EXPECT_EQ(digest.Get(), nullptr);

  ByteSafeArray three(BytesOf("abc"));
  LONG length = 4;
  EXPECT_EQ(proxy->MD5Update(&length, three.InOut()), RuntimeErrorStatus(9));
}

}  // namespace
}  // namespace corvanta::client
