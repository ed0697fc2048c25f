// SPDX-License-Identifier: MIT
#include "type_description_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvanta::client {
namespace {

// Compares the functions that a type library describes with the rows of a member table, through
// ITypeLib and ITypeInfo. LoadVtableHalf fetches the interface, RowsDeclaredBy picks the rows it
// declares itself, and the two Expect...Members functions walk rows and functions by the same
// index. Types are compared as text: TypeText renders the library's side and ValueTypeText the
// table's, so a mismatch prints readably. Descriptions are held by owners that release them on
// each way out, also when an ASSERT returns early.
constexpr USHORT kResultParameter = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;

// Recurses through `lptdesc`, which is meaningful only for VT_PTR and VT_SAFEARRAY. A pointer to a
// safe array of VT_UI1 appends "*", then "SAFEARRAY(", then "byte", then ")", which gives
// "*SAFEARRAY(byte)".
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
      // A type outside the list keeps its number, so a failed comparison still tells what the
      // library holds: VT_I2 reads "vartype 2".
      text += "vartype ";
      text += std::to_string(type.vt);
      return;
  }
}

// The type that a row of the member table names, passed by value.
std::string ValueTypeText(ValueType type) {
  // These spellings have to match those of AppendTypeText letter for letter, since the two are
  // compared as strings. A new ValueType needs a case in both.
  switch (type) {
    case ValueType::Text:
      return "BSTR";
    case ValueType::Long:
      return "long";
    case ValueType::ByteArray:
      return "SAFEARRAY(byte)";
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

std::string PointerTo(const std::string& type) {
  std::string text = "*";
  text += type;
  return text;
}

std::vector<std::string> NamesOf(ITypeInfo* info, MEMBERID member) {
  // Room for the member's name and seven parameter names. GetNames hands over each BSTR to the
  // caller, hence the SysFreeString for each one returned.
  BSTR names[8] = {};
  UINT count = 0;
  EXPECT_EQ(info->GetNames(member, names, 8, &count), S_OK);
  std::vector<std::string> got;
  for (UINT n = 0; n < count; ++n) {
    got.push_back(Ascii(std::wstring(names[n], SysStringLen(names[n]))));
    SysFreeString(names[n]);
  }
  return got;
}

std::string Traced(const MemberInfo& member) {
  // A get and a put can share a name, so the suffix tells them apart in the trace.
  return std::string(member.name) + (member.kind == MemberKind::PropertyPut ? " (put)" : "");
}

// An ASSERT here returns from this function only, so the caller's loop still goes on to the next
// member.
void ExpectSignatureOfMember(ITypeInfo* vtable, UINT index, const MemberInfo& member, Passing passing) {
  const FunctionDescription function(vtable, index);
  ASSERT_TRUE(function);
  EXPECT_EQ(function->memid, member.dispid);
  // The offset is in bytes and depends on the pointer size: slot 7 is at 56 in a 64-bit build and
  // at 28 in a 32-bit one.
  EXPECT_EQ(function->oVft, static_cast<SHORT>(member.slot * sizeof(void*)));
  const INVOKEKIND kind = member.kind == MemberKind::PropertyGet   ? INVOKE_PROPERTYGET
                          : member.kind == MemberKind::PropertyPut ? INVOKE_PROPERTYPUT
                                                                   : INVOKE_FUNC;
  EXPECT_EQ(function->invkind, kind);
  // The optional parameters are those with a default.
  const auto optional = std::count_if(member.parameters.begin(), member.parameters.end(),
                                      [](const ParameterInfo& parameter) { return parameter.defaultText != nullptr; });
  EXPECT_EQ(function->cParamsOpt, optional);
  EXPECT_EQ(TypeText(function->elemdescFunc.tdesc), "HRESULT");

  const bool hasResult = member.result != ValueType::None;
  // The HRESULT is the function's return type, while the table's result travels as one more
  // parameter: two parameters and a result make cParams 3. This must hold before the loop below
  // indexes the parameter array.
  ASSERT_EQ(static_cast<std::size_t>(function->cParams), member.parameters.size() + (hasResult ? 1 : 0));
  for (std::size_t p = 0; p < member.parameters.size(); ++p) {
    const ParameterInfo& parameter = member.parameters[p];
    const ELEMDESC& described = function->lprgelemdescParam[p];
    const std::string type = ValueTypeText(parameter.type);
    // By reference adds one pointer level, so a Long is "*long" there and plain "long" by value.
    EXPECT_EQ(TypeText(described.tdesc), passing == Passing::ByReference ? PointerTo(type) : type) << parameter.name;
    const USHORT flags = described.paramdesc.wParamFlags;
    if (parameter.defaultText == nullptr) {
      EXPECT_EQ(flags, passing == Passing::ByReference ? PARAMFLAG_FIN | PARAMFLAG_FOUT : PARAMFLAG_FIN)
          << parameter.name;
      // Without a default there is no `pparamdescex` value to look at.
      continue;
    }
    EXPECT_EQ(flags, PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT) << parameter.name;
    // Fatal, as is the check of `vt` below, because the lines after them read through the pointer
    // and take the union as a BSTR.
    ASSERT_NE(described.paramdesc.pparamdescex, nullptr);
    const VARIANT& fallback = described.paramdesc.pparamdescex->varDefaultValue;
    ASSERT_EQ(fallback.vt, VT_BSTR);
    EXPECT_EQ(std::wstring(fallback.bstrVal, SysStringLen(fallback.bstrVal)), std::wstring(parameter.defaultText));
  }
  if (hasResult) {
    // The result comes after the parameters of the row, so its index is their count.
    const ELEMDESC& result = function->lprgelemdescParam[member.parameters.size()];
    EXPECT_EQ(TypeText(result.tdesc), PointerTo(ValueTypeText(member.result)));
    EXPECT_EQ(result.paramdesc.wParamFlags, kResultParameter);
  }
}

void ExpectNamesOfMember(ITypeInfo* vtable, UINT index, const MemberInfo& member) {
  const FunctionDescription function(vtable, index);
  ASSERT_TRUE(function);
  EXPECT_EQ(function->funckind, FUNC_PUREVIRTUAL);
  EXPECT_EQ(function->callconv, CC_STDCALL);
  EXPECT_EQ(function->wFuncFlags, 0);
  EXPECT_EQ(NameOf(vtable, function->memid), member.name);
  const Documentation documentation = DocumentationOf(vtable, function->memid);
  EXPECT_EQ(documentation.help, "");
  EXPECT_EQ(documentation.helpContext, 0u);
  if (member.kind == MemberKind::PropertyPut) {
    return;
  }
  // GetNames puts the member's own name first, and the vector comparison also checks the order and
  // number of the names.
  std::vector<std::string> expected{std::string(member.name)};
  for (const ParameterInfo& parameter : member.parameters) {
    expected.emplace_back(parameter.name);
  }
  EXPECT_EQ(NamesOf(vtable, member.dispid), expected);
}

}  // namespace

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

std::string NameOf(ITypeInfo* info, MEMBERID member) {
  Bstr name;
  // GetDocumentation accepts null for the outputs that are not wanted.
  info->GetDocumentation(member, name.Out(), nullptr, nullptr, nullptr);
  return Ascii(name);
}

std::string TypeText(const TYPEDESC& type) {
  std::string text;
  AppendTypeText(type, text);
  return text;
}

void LoadVtableHalf(ITypeLib* library, const IID& iid, Ref<ITypeInfo>& vtable) {
  Ref<ITypeInfo> dispatch;
  ASSERT_EQ(library->GetTypeInfoOfGuid(iid, dispatch.Out()), S_OK);
  HREFTYPE reference = 0;
  // For a dual interface, index -1 asks the dispatch half for its vtable half instead of for a
  // base.
  ASSERT_EQ(dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
  ASSERT_EQ(dispatch->GetRefTypeInfo(reference, vtable.Out()), S_OK);
}

void LoadImplementedType(ITypeInfo* info, UINT index, Ref<ITypeInfo>& implemented) {
  HREFTYPE reference = 0;
  ASSERT_EQ(info->GetRefTypeOfImplType(index, &reference), S_OK);
  ASSERT_EQ(info->GetRefTypeInfo(reference, implemented.Out()), S_OK);
}

// Relies on `members` being in ascending slot order. The result is a view into the caller's table,
// not a copy, so it lives no longer than that table.
std::span<const MemberInfo> RowsDeclaredBy(ITypeInfo* vtable, std::span<const MemberInfo> members) {
  const TypeAttributes attributes(vtable);
  if (!attributes) {
    ADD_FAILURE() << "no attributes";
    return {};
  }
  // The table size counts inherited slots too, and the interface's own functions fill its end.
  // With 96 bytes of 8-byte pointers and five functions, `end` is 12 and `first` is 7, so the rows
  // with slots 7 to 11 are returned.
  const std::size_t end = attributes->cbSizeVft / sizeof(void*);
  const std::size_t first = end - attributes->cFuncs;
  std::size_t begin = 0;
  while (begin < members.size() && members[begin].slot < first) {
    ++begin;
  }
  std::size_t last = begin;
  while (last < members.size() && members[last].slot < end) {
    ++last;
  }
  return members.subspan(begin, last - begin);
}

void ExpectLibraryAttributes(ITypeLib* library, const GUID& libid) {
  TLIBATTR* attributes = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
  EXPECT_TRUE(IsEqualGUID(attributes->guid, libid));
  EXPECT_EQ(attributes->lcid, 0u);
  EXPECT_EQ(attributes->syskind, kSystemKind);
  EXPECT_EQ(attributes->wMajorVerNum, 1);
  EXPECT_EQ(attributes->wMinorVerNum, 0);
  // The loader's disk image flag is masked out, so any other flag fails the check.
  EXPECT_EQ(attributes->wLibFlags & ~LIBFLAG_FHASDISKIMAGE, 0);
  library->ReleaseTLibAttr(attributes);
}

void ExpectSignaturesOfMembers(ITypeInfo* vtable, std::span<const MemberInfo> members, Passing passing) {
  // The index counts the functions that the interface declares itself, so `members` must start at
  // the row of its first function. For a derived interface that is the span from RowsDeclaredBy.
  for (UINT i = 0; i < members.size(); ++i) {
    SCOPED_TRACE(Traced(members[i]));
    ExpectSignatureOfMember(vtable, i, members[i], passing);
  }
}

void ExpectNamesOfMembers(ITypeInfo* vtable, std::span<const MemberInfo> members) {
  for (UINT i = 0; i < members.size(); ++i) {
    SCOPED_TRACE(Traced(members[i]));
    ExpectNamesOfMember(vtable, i, members[i]);
  }
}

}  // namespace corvanta::client
