// The type library embedded in the module, read back through the
// platform's LoadTypeLib, and proven equal to the member table that the
// component's own dispatch works from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client_support.h"
#include "component/digest_members.h"
#include "component/md5_members.h"
#include "component/member_table.h"

namespace corvanta::client {
namespace {

constexpr GUID kStdOleLibrary = {0x00020430, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr WORD kInterfaceFlags = 0x11D0;  // hidden, dual, nonextensible, oleautomation, dispatchable
constexpr USHORT kNamedParameter = PARAMFLAG_FIN | PARAMFLAG_FOUT;
constexpr USHORT kResultParameter = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;

class TypeLibrary : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, library_.Out()), S_OK); }

  // The vtable half of the dual interface _MD5.
  void LoadInterface(Ref<ITypeInfo>& vtable) {
    Ref<ITypeInfo> dispatch;
    ASSERT_EQ(library_->GetTypeInfoOfGuid(IID__MD5, dispatch.Out()), S_OK);
    HREFTYPE reference = 0;
    ASSERT_EQ(dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
    ASSERT_EQ(dispatch->GetRefTypeInfo(reference, vtable.Out()), S_OK);
  }

  Ref<ITypeLib> library_;
};

// Owns a TYPEATTR of one type description.
class TypeAttributes {
 public:
  explicit TypeAttributes(ITypeInfo* info) : info_(info) { info_->GetTypeAttr(&attributes_); }
  TypeAttributes(const TypeAttributes&) = delete;
  TypeAttributes& operator=(const TypeAttributes&) = delete;
  ~TypeAttributes() {
    if (attributes_ != nullptr) {
      info_->ReleaseTypeAttr(attributes_);
    }
  }
  const TYPEATTR* operator->() const { return attributes_; }
  explicit operator bool() const { return attributes_ != nullptr; }

 private:
  ITypeInfo* info_;
  TYPEATTR* attributes_ = nullptr;
};

// Owns a FUNCDESC.
class FunctionDescription {
 public:
  FunctionDescription(ITypeInfo* info, UINT index) : info_(info) { info_->GetFuncDesc(index, &description_); }
  FunctionDescription(const FunctionDescription&) = delete;
  FunctionDescription& operator=(const FunctionDescription&) = delete;
  ~FunctionDescription() {
    if (description_ != nullptr) {
      info_->ReleaseFuncDesc(description_);
    }
  }
  const FUNCDESC* operator->() const { return description_; }
  explicit operator bool() const { return description_ != nullptr; }

 private:
  ITypeInfo* info_;
  FUNCDESC* description_ = nullptr;
};

struct Documentation {
  std::string name;
  std::string help;
  DWORD helpContext = 0;
  std::string helpFile;
};

Documentation DocumentationOf(ITypeInfo* info, MEMBERID member) {
  Bstr name;
  Bstr help;
  Bstr file;
  Documentation documentation;
  info->GetDocumentation(member, name.Out(), help.Out(), &documentation.helpContext, file.Out());
  documentation.name = Ascii(name);
  documentation.help = Ascii(help);
  documentation.helpFile = Ascii(file);
  return documentation;
}

// The type of a by-reference parameter or of a result, as "*BSTR",
// "*long", "*SAFEARRAY(byte)", "HRESULT" and so on.
void AppendTypeText(const TYPEDESC& type, std::string& text) {
  switch (type.vt) {
    case VT_PTR:
      text += '*';
      AppendTypeText(*type.lptdesc, text);
      return;
    case VT_SAFEARRAY:
      text += "SAFEARRAY(";
      AppendTypeText(*type.lptdesc, text);
      text += ')';
      return;
    case VT_BSTR:
      text += "BSTR";
      return;
    case VT_I4:
      text += "long";
      return;
    case VT_UI1:
      text += "byte";
      return;
    case VT_HRESULT:
      text += "HRESULT";
      return;
    case VT_VARIANT:
      text += "VARIANT";
      return;
    case VT_BOOL:
      text += "VARIANT_BOOL";
      return;
    case VT_R8:
      text += "double";
      return;
    default:
      text += "vartype ";
      text += std::to_string(type.vt);
      return;
  }
}

std::string TypeText(const TYPEDESC& type) {
  std::string text;
  AppendTypeText(type, text);
  return text;
}

std::string TypeText(ValueType type) {
  switch (type) {
    case ValueType::Text:
      return "*BSTR";
    case ValueType::Long:
      return "*long";
    case ValueType::ByteArray:
      return "*SAFEARRAY(byte)";
    // Types of IDigest, whose own checks give them as [in] values.
    case ValueType::Variant:
      return "VARIANT";
    case ValueType::Boolean:
      return "VARIANT_BOOL";
    case ValueType::Double:
      return "double";
    case ValueType::None:
      break;
  }
  return "none";
}

TEST_F(TypeLibrary, LibraryAttributes) {
  TLIBATTR* attributes = nullptr;
  ASSERT_EQ(library_->GetLibAttr(&attributes), S_OK);
  EXPECT_TRUE(IsEqualGUID(attributes->guid, LIBID_CorvantaMD5));
  EXPECT_EQ(attributes->lcid, 0u);
  EXPECT_EQ(attributes->syskind, kSystemKind);
  EXPECT_EQ(attributes->wMajorVerNum, 1);
  EXPECT_EQ(attributes->wMinorVerNum, 0);
  // No flags of its own; the loader adds the one that says it came from a file.
  EXPECT_EQ(attributes->wLibFlags & ~LIBFLAG_FHASDISKIMAGE, 0);
  library_->ReleaseTLibAttr(attributes);

  Bstr name;
  Bstr help;
  Bstr file;
  DWORD context = 1;
  ASSERT_EQ(library_->GetDocumentation(-1, name.Out(), help.Out(), &context, file.Out()), S_OK);
  EXPECT_EQ(Ascii(name), "CorvantaMD5");
  EXPECT_EQ(help.Get(), nullptr);
  EXPECT_EQ(file.Get(), nullptr);
  EXPECT_EQ(context, 0u);
}

TEST_F(TypeLibrary, HoldsTheInterfaceThenTheClass) {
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
  HREFTYPE reference = 0;
  ASSERT_EQ(vtable->GetRefTypeOfImplType(0, &reference), S_OK);
  Ref<ITypeInfo> base;
  ASSERT_EQ(vtable->GetRefTypeInfo(reference, base.Out()), S_OK);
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
  ASSERT_EQ(attributes->cFuncs, members.size());
  for (UINT i = 0; i < members.size(); ++i) {
    const MemberInfo& member = members[i];
    SCOPED_TRACE(std::string(member.name));
    const FunctionDescription function(vtable.Get(), i);
    ASSERT_TRUE(function);
    EXPECT_EQ(function->memid, member.dispid);
    EXPECT_EQ(function->oVft, static_cast<SHORT>(member.slot * sizeof(void*)));
    EXPECT_EQ(function->invkind, member.kind == MemberKind::PropertyGet ? INVOKE_PROPERTYGET : INVOKE_FUNC);
    EXPECT_EQ(function->funckind, FUNC_PUREVIRTUAL);
    EXPECT_EQ(function->callconv, CC_STDCALL);
    EXPECT_EQ(function->wFuncFlags, 0);
    EXPECT_EQ(function->cParamsOpt, 0);
    EXPECT_EQ(TypeText(function->elemdescFunc.tdesc), "HRESULT");

    const bool hasResult = member.result != ValueType::None;
    ASSERT_EQ(static_cast<std::size_t>(function->cParams), member.parameters.size() + (hasResult ? 1 : 0));
    for (std::size_t p = 0; p < member.parameters.size(); ++p) {
      const ELEMDESC& parameter = function->lprgelemdescParam[p];
      EXPECT_EQ(TypeText(parameter.tdesc), TypeText(member.parameters[p].type)) << member.parameters[p].name;
      EXPECT_EQ(parameter.paramdesc.wParamFlags, kNamedParameter) << member.parameters[p].name;
    }
    if (hasResult) {
      const ELEMDESC& result = function->lprgelemdescParam[member.parameters.size()];
      EXPECT_EQ(TypeText(result.tdesc), TypeText(member.result));
      EXPECT_EQ(result.paramdesc.wParamFlags, kResultParameter);
    }

    // The names: the member's, then its named parameters'; the result has none.
    BSTR names[4] = {};
    UINT count = 0;
    ASSERT_EQ(vtable->GetNames(member.dispid, names, 4, &count), S_OK);
    std::vector<std::string> got;
    for (UINT n = 0; n < count; ++n) {
      got.push_back(Ascii(std::wstring(names[n], SysStringLen(names[n]))));
      SysFreeString(names[n]);
    }
    std::vector<std::string> expected{std::string(member.name)};
    for (const ParameterInfo& parameter : member.parameters) {
      expected.emplace_back(parameter.name);
    }
    EXPECT_EQ(got, expected);

    const Documentation documentation = DocumentationOf(vtable.Get(), member.dispid);
    EXPECT_EQ(documentation.help, "");
    EXPECT_EQ(documentation.helpContext, 0u);
  }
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
  HREFTYPE reference = 0;
  ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &reference), S_OK);
  Ref<ITypeInfo> implemented;
  ASSERT_EQ(coclass->GetRefTypeInfo(reference, implemented.Out()), S_OK);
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
  ASSERT_EQ(library_->GetTypeInfoCount(), 2u);
  Ref<ITypeInfo> coclass;
  ASSERT_EQ(library_->GetTypeInfoOfGuid(CLSID_Digest, coclass.Out()), S_OK);
  const TypeAttributes classAttributes(coclass.Get());
  EXPECT_EQ(classAttributes->wTypeFlags, TYPEFLAG_FCANCREATE);
  EXPECT_EQ(DocumentationOf(coclass.Get(), MEMBERID_NIL).name, "Digest");
  Ref<ITypeInfo> dispatch;
  ASSERT_EQ(library_->GetTypeInfoOfGuid(IID_IDigest, dispatch.Out()), S_OK);
  const TypeAttributes dispatchAttributes(dispatch.Get());
  EXPECT_EQ(dispatchAttributes->typekind, TKIND_DISPATCH);
  EXPECT_NE(dispatchAttributes->wTypeFlags & TYPEFLAG_FDUAL, 0);
  EXPECT_EQ(DocumentationOf(dispatch.Get(), MEMBERID_NIL).name, "IDigest");
}

TEST_F(DigestTypeLibrary, InterfaceMembersAreThoseOfTheMemberTable) {
  Ref<ITypeInfo> dispatch;
  ASSERT_EQ(library_->GetTypeInfoOfGuid(IID_IDigest, dispatch.Out()), S_OK);
  HREFTYPE reference = 0;
  ASSERT_EQ(dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
  Ref<ITypeInfo> vtable;
  ASSERT_EQ(dispatch->GetRefTypeInfo(reference, vtable.Out()), S_OK);
  const auto members = DigestMembers();
  const TypeAttributes attributes(vtable.Get());
  ASSERT_TRUE(attributes);
  ASSERT_EQ(attributes->cFuncs, members.size());
  EXPECT_EQ(attributes->cbSizeVft, (members.back().slot + 1) * sizeof(void*));
  // The vtable half carries the dual interface's flags.
  EXPECT_NE(attributes->wTypeFlags & TYPEFLAG_FOLEAUTOMATION, 0);
  EXPECT_NE(attributes->wTypeFlags & TYPEFLAG_FDUAL, 0);
  for (UINT i = 0; i < members.size(); ++i) {
    const MemberInfo& member = members[i];
    SCOPED_TRACE(std::string(member.name));
    const FunctionDescription function(vtable.Get(), i);
    ASSERT_TRUE(function);
    EXPECT_EQ(function->memid, member.dispid);
    EXPECT_EQ(function->oVft, static_cast<SHORT>(member.slot * sizeof(void*)));
    const INVOKEKIND kind = member.kind == MemberKind::PropertyGet   ? INVOKE_PROPERTYGET
                            : member.kind == MemberKind::PropertyPut ? INVOKE_PROPERTYPUT
                                                                     : INVOKE_FUNC;
    EXPECT_EQ(function->invkind, kind);
    const bool hasResult = member.result != ValueType::None;
    ASSERT_EQ(static_cast<std::size_t>(function->cParams), member.parameters.size() + (hasResult ? 1 : 0));
    for (std::size_t p = 0; p < member.parameters.size(); ++p) {
      const ParameterInfo& parameter = member.parameters[p];
      const ELEMDESC& described = function->lprgelemdescParam[p];
      std::string type = TypeText(parameter.type);
      if (parameter.type == ValueType::Text) {
        type = "BSTR";  // by value here
      }
      EXPECT_EQ(TypeText(described.tdesc), type) << parameter.name;
      const USHORT flags = described.paramdesc.wParamFlags;
      if (parameter.defaultText == nullptr) {
        EXPECT_EQ(flags, PARAMFLAG_FIN) << parameter.name;
        continue;
      }
      EXPECT_EQ(flags, PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT) << parameter.name;
      ASSERT_NE(described.paramdesc.pparamdescex, nullptr);
      const VARIANT& fallback = described.paramdesc.pparamdescex->varDefaultValue;
      ASSERT_EQ(fallback.vt, VT_BSTR);
      EXPECT_EQ(std::wstring(fallback.bstrVal, SysStringLen(fallback.bstrVal)), std::wstring(parameter.defaultText));
    }
    if (hasResult) {
      const ELEMDESC& result = function->lprgelemdescParam[member.parameters.size()];
      std::string type = TypeText(member.result);
      if (type[0] != '*') {
        type = "*" + type;
      }
      EXPECT_EQ(TypeText(result.tdesc), type);
      EXPECT_EQ(result.paramdesc.wParamFlags, kResultParameter);
    }
  }
}

TEST_F(DigestTypeLibrary, ObjectServesItsOwnTypeInformation) {
  Ref<IDispatch> object;
  ASSERT_EQ(CoCreateInstance(CLSID_Digest, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.OutVoid()), S_OK);
  Ref<ITypeInfo> info;
  ASSERT_EQ(object->GetTypeInfo(0, 0, info.Out()), S_OK);
  const TypeAttributes attributes(info.Get());
  EXPECT_TRUE(IsEqualGUID(attributes->guid, IID_IDigest));
}

}  // namespace
}  // namespace corvanta::client
