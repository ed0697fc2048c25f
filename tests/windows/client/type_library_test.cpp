// SPDX-License-Identifier: MIT
// The type library embedded in the module, read back through the
// platform's LoadTypeLib, and proven equal to the member table that the
// component's own dispatch works from.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "component/digest_members.h"
#include "component/md5_members.h"
#include "component/member_table.h"
#include "type_description_support.h"

namespace corvanta::client {
namespace {

constexpr GUID kStdOleLibrary = {0x00020430, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The sum of 0x10, 0x40, 0x80, 0x100 and 0x1000 in the order named. The test compares the whole
// word, so an additional flag fails as much as a lost one.
constexpr WORD kInterfaceFlags = 0x11D0;  // hidden, dual, nonextensible, oleautomation, dispatchable

// Opens the library anew for each test. When the assertion in SetUp fails, gtest does not run the
// test's body, so the tests use library_ without checking it.
class TypeLibrary : public ::testing::Test {
 protected:
  // REGKIND_NONE reads the library without registering it. A path without a resource number takes
  // the module's first TYPELIB resource.
  void SetUp() override { ASSERT_EQ(LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, library_.Out()), S_OK); }

  // The vtable half of the dual interface _MD5.
  void LoadInterface(Ref<ITypeInfo>& vtable) { LoadVtableHalf(library_.Get(), IID__MD5, vtable); }

  Ref<ITypeLib> library_;
};

TEST_F(TypeLibrary, LibraryAttributes) {
  ExpectLibraryAttributes(library_.Get(), LIBID_CorvantaMD5);

  Bstr name;
  Bstr help;
  Bstr file;
  // Starts at a value other than the expected one, so that the zero below proves that the call
  // wrote it.
  DWORD context = 1;
  // The index -1 asks for the documentation of the library itself, not of a type in it. The BSTRs
  // are kept as they come because the strings of a Documentation could not tell a null one from an
  // empty one.
  ASSERT_EQ(library_->GetDocumentation(-1, name.Out(), help.Out(), &context, file.Out()), S_OK);
  EXPECT_EQ(Ascii(name), "CorvantaMD5");
  EXPECT_EQ(help.Get(), nullptr);
  EXPECT_EQ(file.Get(), nullptr);
  EXPECT_EQ(context, 0u);
}

TEST_F(TypeLibrary, HoldsTheInterfaceThenTheClass) {
  // Fatal, because the indexes 0 and 1 are used below. The order counts here: the interface must
  // be at 0 and the class at 1.
  ASSERT_EQ(library_->GetTypeInfoCount(), 2u);
  TYPEKIND kind{};
  ASSERT_EQ(library_->GetTypeInfoType(0, &kind), S_OK);
  EXPECT_EQ(kind, TKIND_DISPATCH);  // a dual interface is listed by its dispatch half
  ASSERT_EQ(library_->GetTypeInfoType(1, &kind), S_OK);
  EXPECT_EQ(kind, TKIND_COCLASS);
  Ref<ITypeInfo> first;
  Ref<ITypeInfo> second;
  ASSERT_EQ(library_->GetTypeInfo(0, first.Out()), S_OK);
  ASSERT_EQ(library_->GetTypeInfo(1, second.Out()), S_OK);
  // MEMBERID_NIL asks for the name of the type itself instead of one of its members.
  EXPECT_EQ(DocumentationOf(first.Get(), MEMBERID_NIL).name, "_MD5");
  EXPECT_EQ(DocumentationOf(second.Get(), MEMBERID_NIL).name, "MD5");
}

TEST_F(TypeLibrary, InterfaceIsADualOleAutomationInterfaceOnIDispatch) {
  Ref<ITypeInfo> vtable;
  ASSERT_NO_FATAL_FAILURE(LoadInterface(vtable));
  const TypeAttributes attributes(vtable.Get());
  ASSERT_TRUE(attributes);
  EXPECT_TRUE(IsEqualGUID(attributes->guid, IID__MD5));
  EXPECT_EQ(attributes->typekind, TKIND_INTERFACE);
  EXPECT_EQ(attributes->wTypeFlags, kInterfaceFlags);
  EXPECT_EQ(attributes->wMajorVerNum, 1);
  EXPECT_EQ(attributes->wMinorVerNum, 0);
  // One function for each row of the member table, the last in the last slot.
  EXPECT_EQ(attributes->cFuncs, Md5Members().size());
  EXPECT_EQ(attributes->cVars, 0);
  EXPECT_EQ(attributes->cbSizeVft, (Md5Members().back().slot + 1) * sizeof(void*));
  ASSERT_EQ(attributes->cImplTypes, 1);

  // The base is IDispatch from the platform's OLE Automation library 2.0.
  Ref<ITypeInfo> base;
  ASSERT_NO_FATAL_FAILURE(LoadImplementedType(vtable.Get(), 0, base));
  const TypeAttributes baseAttributes(base.Get());
  EXPECT_TRUE(IsEqualGUID(baseAttributes->guid, IID_IDispatch));
  Ref<ITypeLib> imported;
  UINT index = 0;
  ASSERT_EQ(base->GetContainingTypeLib(imported.Out(), &index), S_OK);
  TLIBATTR* importedAttributes = nullptr;
  ASSERT_EQ(imported->GetLibAttr(&importedAttributes), S_OK);
  EXPECT_TRUE(IsEqualGUID(importedAttributes->guid, kStdOleLibrary));
  EXPECT_EQ(importedAttributes->wMajorVerNum, 2);
  EXPECT_EQ(importedAttributes->wMinorVerNum, 0);
  imported->ReleaseTLibAttr(importedAttributes);

  const Documentation documentation = DocumentationOf(vtable.Get(), MEMBERID_NIL);
  EXPECT_EQ(documentation.help, "");
  EXPECT_EQ(documentation.helpContext, 0u);
}

// Asks by IID directly, without LoadInterface, because the lookup gives the dispatch half. Only
// the dual and hidden bits are tested; the full set of flags is compared on the vtable half.
TEST_F(TypeLibrary, DispatchHalfIsMarkedDual) {
  Ref<ITypeInfo> dispatch;
  ASSERT_EQ(library_->GetTypeInfoOfGuid(IID__MD5, dispatch.Out()), S_OK);
  const TypeAttributes attributes(dispatch.Get());
  EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
  EXPECT_NE(attributes->wTypeFlags & TYPEFLAG_FDUAL, 0);
  EXPECT_NE(attributes->wTypeFlags & TYPEFLAG_FHIDDEN, 0);
}

// Every function of the vtable half against the member table, in slot
// order: DISPID, vtable offset, kind, names, parameter types and flags.
TEST_F(TypeLibrary, InterfaceMembersAreThoseOfTheMemberTable) {
  Ref<ITypeInfo> vtable;
  ASSERT_NO_FATAL_FAILURE(LoadInterface(vtable));
  const auto members = Md5Members();
  const TypeAttributes attributes(vtable.Get());
  ASSERT_TRUE(attributes);
  // The two checks below walk the rows of the table, so a surplus function in the library would
  // show only here.
  ASSERT_EQ(attributes->cFuncs, members.size());
  ExpectSignaturesOfMembers(vtable.Get(), members, Passing::ByReference);
  ExpectNamesOfMembers(vtable.Get(), members);
}

TEST_F(TypeLibrary, ClassIsCreatableWithInterfaceDefault) {
  Ref<ITypeInfo> coclass;
  ASSERT_EQ(library_->GetTypeInfoOfGuid(CLSID_MD5, coclass.Out()), S_OK);
  const TypeAttributes attributes(coclass.Get());
  ASSERT_TRUE(attributes);
  EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
  EXPECT_EQ(attributes->wTypeFlags, TYPEFLAG_FCANCREATE);
  EXPECT_EQ(attributes->wMajorVerNum, 1);
  EXPECT_EQ(attributes->wMinorVerNum, 0);
  ASSERT_EQ(attributes->cImplTypes, 1);
  INT flags = 0;
  ASSERT_EQ(coclass->GetImplTypeFlags(0, &flags), S_OK);
  EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT);
  Ref<ITypeInfo> implemented;
  ASSERT_NO_FATAL_FAILURE(LoadImplementedType(coclass.Get(), 0, implemented));
  const TypeAttributes implementedAttributes(implemented.Get());
  EXPECT_TRUE(IsEqualGUID(implementedAttributes->guid, IID__MD5));
  EXPECT_EQ(DocumentationOf(coclass.Get(), MEMBERID_NIL).name, "MD5");
}

// GetIDsOfNames and GetTypeInfo of an object answer from the same library.
TEST_F(TypeLibrary, ObjectServesTheInterfaceTypeInformation) {
  Ref<_MD5> object;
  ASSERT_EQ(CreateMd5(object), S_OK);
  UINT count = 0;
  ASSERT_EQ(object->GetTypeInfoCount(&count), S_OK);
  // IDispatch reports 1 when an object offers type information and 0 when it offers none.
  EXPECT_EQ(count, 1u);
  Ref<ITypeInfo> info;
  ASSERT_EQ(object->GetTypeInfo(0, 0, info.Out()), S_OK);
  const TypeAttributes attributes(info.Get());
  EXPECT_TRUE(IsEqualGUID(attributes->guid, IID__MD5));
}

// The library of Digest, the module's TYPELIB resource 2, against the
// member table of IDigest: its parameters are [in] values, Encoding
// optional with the default "utf-8", Uppercase a get and a put.
class DigestTypeLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // LoadTypeLibEx takes a number after the file name as the resource to load, so
    // "CorvantaMD5.dll\2" opens the second library where the bare path opens the first.
    const std::wstring path = ModulePath() + L"\\2";
    ASSERT_EQ(LoadTypeLibEx(path.c_str(), REGKIND_NONE, library_.Out()), S_OK);
  }
  Ref<ITypeLib> library_;
};

TEST_F(DigestTypeLibrary, IsItsOwnLibraryWithTheInterfaceAndTheClass) {
  TLIBATTR* attributes = nullptr;
  ASSERT_EQ(library_->GetLibAttr(&attributes), S_OK);
  EXPECT_TRUE(IsEqualGUID(attributes->guid, LIBID_CorvantaMD5Digest));
  EXPECT_EQ(attributes->syskind, kSystemKind);
  EXPECT_EQ(attributes->wMajorVerNum, 1);
  EXPECT_EQ(attributes->wMinorVerNum, 0);
  library_->ReleaseTLibAttr(attributes);
  ASSERT_EQ(library_->GetTypeInfoCount(), 3u);
  Ref<ITypeInfo> coclass;
  ASSERT_EQ(library_->GetTypeInfoOfGuid(CLSID_Digest, coclass.Out()), S_OK);
  const TypeAttributes classAttributes(coclass.Get());
  EXPECT_EQ(classAttributes->wTypeFlags, TYPEFLAG_FCANCREATE);
  EXPECT_EQ(DocumentationOf(coclass.Get(), MEMBERID_NIL).name, "Digest");
  for (const auto& [iid, name] : {std::pair{&IID_IDigest, "IDigest"}, std::pair{&IID_IDigest2, "IDigest2"}}) {
    Ref<ITypeInfo> dispatch;
    ASSERT_EQ(library_->GetTypeInfoOfGuid(*iid, dispatch.Out()), S_OK) << name;
    const TypeAttributes dispatchAttributes(dispatch.Get());
    EXPECT_EQ(dispatchAttributes->typekind, TKIND_DISPATCH) << name;
    EXPECT_NE(dispatchAttributes->wTypeFlags & TYPEFLAG_FDUAL, 0) << name;
    EXPECT_EQ(DocumentationOf(dispatch.Get(), MEMBERID_NIL).name, name);
  }
}

// IDigest's vtable half declares the first rows of the member table and
// IDigest2's, which derives from it, the rest, up to the last slot.
TEST_F(DigestTypeLibrary, InterfaceMembersAreThoseOfTheMemberTable) {
  const auto members = DigestMembers();
  std::size_t declared = 0;
  for (const auto& [iid, name] : {std::pair{&IID_IDigest, "IDigest"}, std::pair{&IID_IDigest2, "IDigest2"}}) {
    SCOPED_TRACE(name);
    Ref<ITypeInfo> vtable;
    ASSERT_NO_FATAL_FAILURE(LoadVtableHalf(library_.Get(), *iid, vtable));
    const TypeAttributes attributes(vtable.Get());
    ASSERT_TRUE(attributes);
    const auto own = RowsDeclaredBy(vtable.Get(), members);
    ASSERT_EQ(attributes->cFuncs, own.size());
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.data(), members.data() + declared) << "the rows that follow the base's";
    declared += own.size();
    EXPECT_EQ(attributes->cbSizeVft, (own.back().slot + 1) * sizeof(void*));
    // The vtable half carries the dual interface's flags.
    EXPECT_NE(attributes->wTypeFlags & TYPEFLAG_FOLEAUTOMATION, 0);
    EXPECT_NE(attributes->wTypeFlags & TYPEFLAG_FDUAL, 0);
    ExpectSignaturesOfMembers(vtable.Get(), own, Passing::ByValue);
  }
  EXPECT_EQ(declared, members.size());
}

TEST_F(DigestTypeLibrary, ObjectServesItsOwnTypeInformation) {
  Ref<IDispatch> object;
  ASSERT_EQ(CoCreateInstance(CLSID_Digest, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.OutVoid()), S_OK);
  Ref<ITypeInfo> info;
  ASSERT_EQ(object->GetTypeInfo(0, 0, info.Out()), S_OK);
  const TypeAttributes attributes(info.Get());
  EXPECT_TRUE(IsEqualGUID(attributes->guid, IID_IDigest2));
}

}  // namespace
}  // namespace corvanta::client
