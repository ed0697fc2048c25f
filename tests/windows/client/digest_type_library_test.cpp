// SPDX-License-Identifier: MIT
// The class Digest as the platform knows it: created by ProgID and by
// CLSID, its registry entries, and its type library, the module's TYPELIB
// resource 2, read back through LoadTypeLibEx and the registry and proven
// equal to the member table of IDigest row for row.
#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <tuple>

#include "component/digest_members.h"
#include "component/member_table.h"
#include "digest_support.h"
#include "type_description_support.h"

namespace corvanta::client {
namespace {

// Compares what several independent sources say about Digest: objects from CoCreateInstance,
// string values under HKEY_CLASSES_ROOT, and the type library in the module. The DigestLibrary
// tests load that library afresh in SetUp with REGKIND_NONE, which registers nothing, so what they
// read through library_ comes from the module's resource. The interface tests take the expected
// functions from DigestMembers instead of listing them, so a new row in that table changes the
// expectation as well.
constexpr WORD kInterfaceFlags = 0x11C0;  // dual, nonextensible, oleautomation, dispatchable; not hidden

// Used for paths, which Windows compares without regard to case, so the registry and the loader
// may spell the same module differently.
std::wstring Folded(std::wstring text) {
  for (wchar_t& c : text) {
    c = static_cast<wchar_t>(std::towlower(c));
  }
  return text;
}

std::wstring GuidText(const GUID& guid) {
  // The text of a GUID with its braces has 38 characters, 39 with the terminator, so it fits.
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

std::wstring ClassesValue(const std::wstring& key, const wchar_t* name = nullptr) {
  wchar_t buffer[1024] = {};
  // RegGetValueW counts in bytes, not characters: 1024 characters of two bytes are 2048.
  DWORD size = sizeof buffer;
  // A null `name` reads the key's default value. An absent key and a value too long for the buffer
  // both turn into "(missing)", so the caller's comparison fails and shows that text.
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) {
    return L"(missing)";
  }
  return buffer;
}

// The module's second type library, as a client names it.
std::wstring LibraryPath() { return ModulePath() + L"\\2"; }

TEST(DigestCreation, ByProgIdAndByClsid) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(L"CorvantaMD5.Digest", &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_Digest));
  // The first pass uses the CLSID that the registry gave for the ProgID, the second the constant
  // that clients compile in.
  for (const CLSID& which : {clsid, CLSID_Digest}) {
    Ref<IUnknown> object;
    ASSERT_EQ(CoCreateInstance(which, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.OutVoid()), S_OK);
    Ref<IDispatch> dispatch;
    Ref<IDigest> digest;
    Ref<_MD5> md5;
    EXPECT_EQ(object->QueryInterface(IID_IDispatch, dispatch.OutVoid()), S_OK);
    ASSERT_EQ(object->QueryInterface(IID_IDigest, digest.OutVoid()), S_OK);
    EXPECT_EQ(object->QueryInterface(IID__MD5, md5.OutVoid()), E_NOINTERFACE) << "a class of its own";
    Ref<IUnknown> identity;
    ASSERT_EQ(digest->QueryInterface(IID_IUnknown, identity.OutVoid()), S_OK);
    // COM identifies an object by its IUnknown pointer, so asking any of its interfaces for
    // IUnknown must give the same address.
    EXPECT_EQ(identity.Get(), object.Get());
    Bstr text(L"abc");
    Bstr result;
    ASSERT_EQ(digest->HashText(text.Get(), Utf8(), result.Out()), S_OK);
    EXPECT_EQ(Ascii(result), "900150983cd24fb0d6963f7d28e17f72");
  }
  // The class MD5 is still what it was.
  Ref<_MD5> md5;
  ASSERT_EQ(CreateMd5(md5), S_OK);
  Ref<IDigest> digest;
  EXPECT_EQ(md5->QueryInterface(IID_IDigest, digest.OutVoid()), E_NOINTERFACE);
}

TEST(DigestCreation, ObjectsAreIndependent) {
  Ref<IDigest> first;
  Ref<IDigest> second;
  ASSERT_EQ(CreateDigest(first), S_OK);
  ASSERT_EQ(CreateDigest(second), S_OK);
  Bstr text(L"abc");
  ASSERT_EQ(first->UpdateText(text.Get(), Utf8()), S_OK);
  ASSERT_EQ(first->put_Uppercase(VARIANT_TRUE), S_OK);
  // The outputs start at values the test does not expect, -1 here and VARIANT_TRUE below, so a
  // call that succeeds without writing its result is caught.
  double total = -1;
  ASSERT_EQ(second->get_TotalBytes(&total), S_OK);
  EXPECT_EQ(total, 0.0);
  VARIANT_BOOL upper = VARIANT_TRUE;
  ASSERT_EQ(second->get_Uppercase(&upper), S_OK);
  EXPECT_EQ(upper, VARIANT_FALSE);
}

TEST(DigestRegistration, ClassProgIdTypeLibraryAndInterfaceEntries) {
  const std::wstring clsid = GuidText(CLSID_Digest);
  const std::wstring libid = GuidText(LIBID_CorvantaMD5Digest);
  const std::wstring clsidKey = L"CLSID\\" + clsid;
  EXPECT_EQ(ClassesValue(clsidKey), L"CorvantaMD5.Digest");
  EXPECT_EQ(Folded(ClassesValue(clsidKey + L"\\InprocServer32")), Folded(ModulePath()));
  EXPECT_EQ(ClassesValue(clsidKey + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
  EXPECT_EQ(ClassesValue(clsidKey + L"\\ProgID"), L"CorvantaMD5.Digest");
  EXPECT_EQ(ClassesValue(clsidKey + L"\\TypeLib"), libid);
  EXPECT_EQ(ClassesValue(clsidKey + L"\\Version"), L"1.0");
  EXPECT_EQ(ClassesValue(L"CorvantaMD5.Digest\\CLSID"), clsid);

  const std::wstring interfaceKey = L"Interface\\" + GuidText(IID_IDigest);
  EXPECT_EQ(ClassesValue(interfaceKey), L"IDigest");
  // This is the platform's own marshaler, which works from a type library; it finds that library
  // through the TypeLib entry checked next.
  EXPECT_EQ(ClassesValue(interfaceKey + L"\\ProxyStubClsid32"), L"{00020424-0000-0000-C000-000000000046}");
  EXPECT_EQ(ClassesValue(interfaceKey + L"\\TypeLib"), libid);

  const std::wstring libraryKey = L"TypeLib\\" + libid + L"\\1.0";
  EXPECT_EQ(ClassesValue(libraryKey), L"CorvantaMD5Digest");
  // Below the version come the language, 0 for neutral, and then the system kind, whose value is
  // the path.
  EXPECT_EQ(Folded(ClassesValue(libraryKey + L"\\0\\" + kSystemKindKey)), Folded(LibraryPath()));
  Bstr path;
  // Here the platform resolves version 1.0 and language 0 itself, so the entries are shown to work
  // together and not just to exist.
  ASSERT_EQ(QueryPathOfRegTypeLib(LIBID_CorvantaMD5Digest, 1, 0, 0, path.Out()), S_OK);
  EXPECT_EQ(Folded(path.Text()), Folded(LibraryPath()));

  // The class MD5's library is still resource 1, the module itself.
  ASSERT_EQ(QueryPathOfRegTypeLib(LIBID_CorvantaMD5, 1, 0, 0, path.Out()), S_OK);
  EXPECT_EQ(Folded(path.Text()), Folded(ModulePath()));
}

class DigestLibrary : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test's body, so the tests use library_
  // without checking it.
  void SetUp() override { ASSERT_EQ(LoadTypeLibEx(LibraryPath().c_str(), REGKIND_NONE, library_.Out()), S_OK); }

  void LoadInterface(const IID& iid, Ref<ITypeInfo>& vtable) { LoadVtableHalf(library_.Get(), iid, vtable); }

  Ref<ITypeLib> library_;
};

TEST_F(DigestLibrary, LibraryAttributesAndContents) {
  ExpectLibraryAttributes(library_.Get(), LIBID_CorvantaMD5Digest);
  Bstr name;
  // Index -1 asks for the name of the library itself instead of one of its types.
  ASSERT_EQ(library_->GetDocumentation(-1, name.Out(), nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Ascii(name), "CorvantaMD5Digest");

  ASSERT_EQ(library_->GetTypeInfoCount(), 3u);
  TYPEKIND kind{};
  // A dual interface is listed in a library as its dispatch half. The interface tests below go
  // through LoadInterface to the vtable half, which reports TKIND_INTERFACE.
  for (const UINT index : {0u, 1u}) {
    ASSERT_EQ(library_->GetTypeInfoType(index, &kind), S_OK);
    EXPECT_EQ(kind, TKIND_DISPATCH) << index;
  }
  ASSERT_EQ(library_->GetTypeInfoType(2, &kind), S_OK);
  EXPECT_EQ(kind, TKIND_COCLASS);
  Ref<ITypeInfo> info;
  EXPECT_EQ(library_->GetTypeInfoOfGuid(IID__MD5, info.Out()), TYPE_E_ELEMENTNOTFOUND) << "_MD5 is not in it";

  // Registered, the platform finds the same library by its LIBID.
  Ref<ITypeLib> registered;
  ASSERT_EQ(LoadRegTypeLib(LIBID_CorvantaMD5Digest, 1, 0, 0, registered.Out()), S_OK);
  TLIBATTR* attributes = nullptr;
  ASSERT_EQ(registered->GetLibAttr(&attributes), S_OK);
  // EXPECT and not ASSERT, because a fatal failure would return before the attributes go back to
  // the library that lent them.
  EXPECT_TRUE(IsEqualGUID(attributes->guid, LIBID_CorvantaMD5Digest));
  registered->ReleaseTLibAttr(attributes);
}

TEST_F(DigestLibrary, ResourceOneIsStillTheLibraryOfMd5Alone) {
  Ref<ITypeLib> first;
  ASSERT_EQ(LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, first.Out()), S_OK);
  TLIBATTR* attributes = nullptr;
  ASSERT_EQ(first->GetLibAttr(&attributes), S_OK);
  EXPECT_TRUE(IsEqualGUID(attributes->guid, LIBID_CorvantaMD5));
  first->ReleaseTLibAttr(attributes);
  EXPECT_EQ(first->GetTypeInfoCount(), 2u);
  Ref<ITypeInfo> info;
  EXPECT_EQ(first->GetTypeInfoOfGuid(IID_IDigest, info.Out()), TYPE_E_ELEMENTNOTFOUND);
  // There is no third.
  Ref<ITypeLib> third;
  EXPECT_EQ(LoadTypeLibEx((ModulePath() + L"\\3").c_str(), REGKIND_NONE, third.Out()), TYPE_E_CANTLOADLIBRARY);
}

// IDigest on IDispatch, and IDigest2 on IDigest with the rows after its
// base's, up to the table's last slot.
TEST_F(DigestLibrary, InterfaceIsADualOleAutomationInterfaceOnIDispatch) {
  struct Interface {
    const IID* iid;
    const char* name;
    const IID* base;
  };
  for (const Interface& i :
       {Interface{&IID_IDigest, "IDigest", &IID_IDispatch}, Interface{&IID_IDigest2, "IDigest2", &IID_IDigest}}) {
    SCOPED_TRACE(i.name);
    Ref<ITypeInfo> vtable;
    // An ASSERT inside the helper returns from the helper alone; this wrapper stops the test as
    // well, before a null `vtable` is used.
    ASSERT_NO_FATAL_FAILURE(LoadInterface(*i.iid, vtable));
    const TypeAttributes attributes(vtable.Get());
    ASSERT_TRUE(attributes);
    EXPECT_TRUE(IsEqualGUID(attributes->guid, *i.iid));
    EXPECT_EQ(attributes->typekind, TKIND_INTERFACE);
    // Compared as a whole and not bit by bit, so an extra flag fails too: 0x40 + 0x80 + 0x100 +
    // 0x1000 = 0x11C0.
    EXPECT_EQ(attributes->wTypeFlags, kInterfaceFlags);
    EXPECT_EQ(attributes->wMajorVerNum, 1);
    EXPECT_EQ(attributes->wMinorVerNum, 0);
    const auto own = RowsDeclaredBy(vtable.Get(), DigestMembers());
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(attributes->cFuncs, own.size());
    EXPECT_EQ(attributes->cVars, 0);
    // The size covers inherited slots too, so it follows from the last row's slot and not from the
    // number of rows. Slots count from 0: a last slot of 9 means ten pointers, 80 bytes in a
    // 64-bit process.
    EXPECT_EQ(attributes->cbSizeVft, (own.back().slot + 1) * sizeof(void*));
    ASSERT_EQ(attributes->cImplTypes, 1);
    Ref<ITypeInfo> base;
    ASSERT_NO_FATAL_FAILURE(LoadImplementedType(vtable.Get(), 0, base));
    const TypeAttributes baseAttributes(base.Get());
    EXPECT_TRUE(IsEqualGUID(baseAttributes->guid, *i.base));
    EXPECT_EQ(NameOf(vtable.Get(), MEMBERID_NIL), i.name);
  }
  Ref<ITypeInfo> last;
  ASSERT_NO_FATAL_FAILURE(LoadInterface(IID_IDigest2, last));
  const TypeAttributes attributes(last.Get());
  // The loop measures each interface against its own rows; this ties the end of IDigest2 to the
  // end of the whole table, so that a row belonging to neither interface does not go unnoticed
  // there.
  EXPECT_EQ(attributes->cbSizeVft, (DigestMembers().back().slot + 1) * sizeof(void*));
}

// The names of every function of the vtable half against the row of the
// member table with its index (type_library_test.cpp holds their types,
// flags and defaults to the table): the member's name, then its
// parameters'; a put shares its DISPID with the get, whose names GetNames
// gives. Each is a pure virtual stdcall function.
TEST_F(DigestLibrary, InterfaceNamesAreThoseOfTheMemberTable) {
  for (const IID* iid : {&IID_IDigest, &IID_IDigest2}) {
    Ref<ITypeInfo> vtable;
    ASSERT_NO_FATAL_FAILURE(LoadInterface(*iid, vtable));
    ExpectNamesOfMembers(vtable.Get(), RowsDeclaredBy(vtable.Get(), DigestMembers()));
  }
}

TEST_F(DigestLibrary, ClassIsCreatableWithInterfaceDefault) {
  Ref<ITypeInfo> coclass;
  ASSERT_EQ(library_->GetTypeInfoOfGuid(CLSID_Digest, coclass.Out()), S_OK);
  const TypeAttributes attributes(coclass.Get());
  ASSERT_TRUE(attributes);
  EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
  // Equality also rules out further flags, such as one that hides the class.
  EXPECT_EQ(attributes->wTypeFlags, TYPEFLAG_FCANCREATE);
  // IDigest2 the default, IDigest beside it for the clients that ask for it.
  ASSERT_EQ(attributes->cImplTypes, 2);
  // The order is part of the expectation: index 0 must be the default, and the flags 0 at index 1
  // mean that IDigest is neither default, source nor restricted.
  for (const auto& [index, iid, expectedFlags] :
       {std::tuple{0u, &IID_IDigest2, IMPLTYPEFLAG_FDEFAULT}, std::tuple{1u, &IID_IDigest, 0}}) {
    INT flags = -1;
    ASSERT_EQ(coclass->GetImplTypeFlags(index, &flags), S_OK);
    EXPECT_EQ(flags, expectedFlags) << index;
    Ref<ITypeInfo> implemented;
    ASSERT_NO_FATAL_FAILURE(LoadImplementedType(coclass.Get(), index, implemented));
    const TypeAttributes implementedAttributes(implemented.Get());
    EXPECT_TRUE(IsEqualGUID(implementedAttributes->guid, *iid)) << index;
  }
  EXPECT_EQ(NameOf(coclass.Get(), MEMBERID_NIL), "Digest");
}

TEST_F(DigestLibrary, ObjectServesTheInterfaceTypeInformation) {
  Ref<IDigest> object;
  ASSERT_EQ(CreateDigest(object), S_OK);
  UINT count = 0;
  ASSERT_EQ(object->GetTypeInfoCount(&count), S_OK);
  // By the rules of IDispatch the count is 1 for an object that offers type information and 0 for
  // one that does not.
  EXPECT_EQ(count, 1u);
  Ref<ITypeInfo> info;
  ASSERT_EQ(object->GetTypeInfo(0, 0, info.Out()), S_OK);
  const TypeAttributes attributes(info.Get());
  // The object was asked for as IDigest, yet describes itself by IDigest2, the default interface
  // of its class.
  EXPECT_TRUE(IsEqualGUID(attributes->guid, IID_IDigest2));
  Ref<ITypeLib> containing;
  UINT index = 0;
  // Going from the interface back to its library shows which of the module's two libraries the
  // object took its description from.
  ASSERT_EQ(info->GetContainingTypeLib(containing.Out(), &index), S_OK);
  TLIBATTR* libraryAttributes = nullptr;
  ASSERT_EQ(containing->GetLibAttr(&libraryAttributes), S_OK);
  EXPECT_TRUE(IsEqualGUID(libraryAttributes->guid, LIBID_CorvantaMD5Digest));
  containing->ReleaseTLibAttr(libraryAttributes);
}

}  // namespace
}  // namespace corvanta::client
