// SPDX-License-Identifier: MIT
// Helpers for the client tests of the module's type libraries: owners of a
// TYPEATTR and of a FUNCDESC, the documentation of a type or member, the
// vtable half of a dual interface, and the checks that hold an interface's
// functions to its member table row by row.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "client_support.h"
#include "component/member_table.h"

namespace corvanta::client {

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
Documentation DocumentationOf(ITypeInfo* info, MEMBERID member);
std::string NameOf(ITypeInfo* info, MEMBERID member);

// The type of a parameter or of a result, as "*BSTR", "*long",
// "*SAFEARRAY(byte)", "HRESULT" and so on.
std::string TypeText(const TYPEDESC& type);

// The vtable half of the dual interface `iid` of `library`.
void LoadVtableHalf(ITypeLib* library, const IID& iid, Ref<ITypeInfo>& vtable);

// The type that `info` implements or derives from at `index` (a class's
// interface, an interface's base).
void LoadImplementedType(ITypeInfo* info, UINT index, Ref<ITypeInfo>& implemented);

// The rows of `members` whose slots the vtable half `vtable` declares
// itself (its last cFuncs slots), not those of the interface it derives
// from.
std::span<const MemberInfo> RowsDeclaredBy(ITypeInfo* vtable, std::span<const MemberInfo> members);

// The attributes of one of the module's libraries: `libid`, version 1.0,
// no locale, the module's system kind, and no flags of its own (the loader
// adds the one that says it came from a file).
void ExpectLibraryAttributes(ITypeLib* library, const GUID& libid);

// How an interface passes the parameters of its members: _MD5's are
// [in, out] by reference, IDigest's [in] by value, optional where the row
// gives a default.
enum class Passing { ByReference, ByValue };

// Each function of an interface's vtable half against the row of `members`
// with its index: DISPID, vtable offset, kind, the HRESULT it returns,
// parameter types, flags and defaults (the optional ones counted), and the
// [out, retval] result.
void ExpectSignaturesOfMembers(ITypeInfo* vtable, std::span<const MemberInfo> members, Passing passing);

// Each function of an interface's vtable half against the row of `members`
// with its index: a pure virtual stdcall function without flags, no help,
// named as the row; GetNames gives the member's name, then its parameters'
// (a put shares its DISPID with the get, whose names GetNames gives).
void ExpectNamesOfMembers(ITypeInfo* vtable, std::span<const MemberInfo> members);

}  // namespace corvanta::client
