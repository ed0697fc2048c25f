// SPDX-License-Identifier: MIT
// A Digest object called from a second single-threaded apartment through
// the proxy that the platform builds from the registered type library
// CorvantaMD5Digest (the module's resource 2): texts, variants holding
// arrays of any lower bound, Booleans, doubles, an array of digests with
// Nulls coming back, and failure statuses. (Wine does not carry the error
// information across; only the status is required.)
#include <gtest/gtest.h>

#include <string>

#include "apartment_owner.h"
#include "digest_support.h"

namespace corvanta::client {
namespace {

// Creates the object in another apartment through OwningApartment and makes the calls on the
// pointer that Unmarshal puts into proxy, so arguments and results cross the apartment boundary.
// The first test takes one object through a fixed order: whole messages, a message streamed from
// Update to Finish, the properties that show its digest, then Hmac and HashFiles. Uppercase is
// switched on midway and governs the hexadecimal texts that the object gives from there on. The
// second test starts with a new object and expects each failure in the returned status.
TEST(DigestSecondApartment, CallsThroughTheMarshalledPointer) {
  OwningApartment<IDigest> owner(CreateDigest, IID_IDigest);
  ASSERT_EQ(owner.status(), S_OK);
  Ref<IDigest> proxy;
  ASSERT_EQ(owner.Unmarshal(proxy), S_OK);
  EXPECT_NE(static_cast<const void*>(proxy.Get()), owner.object()) << "a proxy, not the object itself";

  Bstr text(L"mu\u00F1eca");
  Bstr encoding(L"utf-8");
  Bstr digest;
  ASSERT_EQ(proxy->HashText(text.Get(), encoding.Get(), digest.Out()), S_OK);
  EXPECT_EQ(Ascii(digest), "ea07bec1f37f4b56ebe368355d1c058f");
  ASSERT_EQ(proxy->HashBytes(ByteArrayVariant(BytesOf("abc"), 1).Get(), digest.Out()), S_OK);
  EXPECT_EQ(Ascii(digest), "900150983cd24fb0d6963f7d28e17f72");

  // 97 and 98 are the bytes of "ab", at indices -1 and 0; the "c" that follows as text completes
  // "abc", hence the 3 bytes in total.
  ASSERT_EQ(proxy->Update(NumberArrayVariant({97, 98}, -1).Get()), S_OK);
  Bstr c(L"c");
  ASSERT_EQ(proxy->UpdateText(c.Get(), encoding.Get()), S_OK);
  double total = 0;
  ASSERT_EQ(proxy->get_TotalBytes(&total), S_OK);
  EXPECT_EQ(total, 3.0);
  ASSERT_EQ(proxy->put_Uppercase(VARIANT_TRUE), S_OK);
  VARIANT_BOOL upper = VARIANT_FALSE;
  ASSERT_EQ(proxy->get_Uppercase(&upper), S_OK);
  EXPECT_EQ(upper, VARIANT_TRUE);
  ASSERT_EQ(proxy->Finish(digest.Out()), S_OK);
  EXPECT_EQ(Ascii(digest), "900150983CD24FB0D6963F7D28E17F72");

  // Finish has ended the message, yet Bytes and Base64 still give its digest. The lower case below
  // comes from Hex, which writes the raw bytes without regard to Uppercase.
  Variant bytes;
  ASSERT_EQ(proxy->get_Bytes(bytes.Out()), S_OK);
  std::vector<std::uint8_t> got;
  ASSERT_TRUE(BytesOfVariant(bytes.Get(), got)) << "of type " << bytes.Type();
  EXPECT_EQ(Hex(got), "900150983cd24fb0d6963f7d28e17f72");
  Bstr base64;
  ASSERT_EQ(proxy->get_Base64(base64.Out()), S_OK);
  EXPECT_EQ(Ascii(base64), "kAFQmDzST7DWlj99KOF/cg==");

  const HmacVector& jefe = Rfc2202Vectors()[1];
  // Uppercase is still set on the object, so the vector's digest goes through Upper before it is
  // compared.
  ASSERT_EQ(proxy->Hmac(TextVariant(L"Jefe").Get(), ByteArrayVariant(jefe.message).Get(), encoding.Get(), digest.Out()),
            S_OK);
  EXPECT_EQ(Ascii(digest), Upper(jefe.digest));

  ScratchFolder folder;
  const std::wstring abc = folder.Write(L"abc.bin", "abc");
  Variant digests;
  ASSERT_EQ(proxy->HashFiles(TextArrayVariant({folder.PathOf(L"missing.bin"), abc}, 3).Get(), digests.Out()), S_OK);
  ASSERT_EQ(digests.Type(), VT_ARRAY | VT_VARIANT);
  LONG lower = 0;
  SafeArrayGetLBound(V_ARRAY(&digests.Get()), 1, &lower);
  EXPECT_EQ(lower, 3);
  // The paths were passed from index 3, so the missing file answers at 3 and abc.bin at 4.
  LONG index = 3;
  Variant element;
  ASSERT_EQ(SafeArrayGetElement(V_ARRAY(&digests.Get()), &index, element.Out()), S_OK);
  EXPECT_EQ(element.Type(), VT_NULL);
  index = 4;
  ASSERT_EQ(SafeArrayGetElement(V_ARRAY(&digests.Get()), &index, element.Out()), S_OK);
  ASSERT_EQ(element.Type(), VT_BSTR);
  EXPECT_EQ(Ascii(std::wstring(V_BSTR(&element.Get()))), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(DigestSecondApartment, FailureStatusesArrive) {
  OwningApartment<IDigest> owner(CreateDigest, IID_IDigest);
  ASSERT_EQ(owner.status(), S_OK);
  Ref<IDigest> proxy;
  ASSERT_EQ(owner.Unmarshal(proxy), S_OK);

  Bstr text(L"abc");
  Bstr unknown(L"utf-7");
  Bstr digest;
  EXPECT_EQ(proxy->HashText(text.Get(), unknown.Get(), digest.Out()), RuntimeErrorStatus(5));
  EXPECT_EQ(digest.Get(), nullptr);
  EXPECT_EQ(proxy->Update(NumberArrayVariant({1, 256}).Get()), RuntimeErrorStatus(6));
  EXPECT_EQ(proxy->Update(TextArrayVariant({L"x"}).Get()), RuntimeErrorStatus(13));
  Bstr missing(L"C:\\corvanta-missing.bin");
  EXPECT_EQ(proxy->HashFile(missing.Get(), digest.Out()), RuntimeErrorStatus(53));
  // Starts at -1 so that 0 must come from the call. Had Update taken in the 1 before it refused
  // the 256, the total would be 1.
  double total = -1;
  ASSERT_EQ(proxy->get_TotalBytes(&total), S_OK);
  EXPECT_EQ(total, 0.0);
}

}  // namespace
}  // namespace corvanta::client
