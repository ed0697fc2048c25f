// SPDX-License-Identifier: MIT
#include "component/dispatch.h"

#include <array>
#include <cstring>
#include <new>
#include <string_view>

#include "component/dispatch_arguments.h"
#include "component/error_reporting.h"
#include "component/member_table.h"
#include "component/platform/ascii_case.h"
#include "component/runtime/runtime_error.h"
#include "component/runtime/variable_reference.h"

namespace corvanta {

namespace {

bool AcceptsFlags(const MemberInfo& member, WORD flags) {
  if (member.kind == MemberKind::PropertyPut) {
    return (flags & DISPATCH_PROPERTYPUT) != 0;
  }
  if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
    return false;
  }
  if (member.kind == MemberKind::PropertyGet) {
    return (flags & DISPATCH_PROPERTYGET) != 0;
  }
  // Script engines read a method without parameters as a property.
  return (flags & DISPATCH_METHOD) != 0 || ((flags & DISPATCH_PROPERTYGET) != 0 && member.parameters.empty());
}

// The row of `dispid` that takes a call with `flags`: a property's get and
// put share their DISPID.
const MemberInfo* FindCalledMember(MemberTable members, DISPID dispid, WORD flags) {
  for (const MemberInfo& member : members) {
    if (member.dispid == dispid && AcceptsFlags(member, flags)) {
      return &member;
    }
  }
  return nullptr;
}

// How many parameters must be given: those before the first optional one.
std::size_t RequiredParameters(const MemberInfo& member) {
  std::size_t required = 0;
  while (required < member.parameters.size() && member.parameters[required].defaultText == nullptr) {
    ++required;
  }
  return required;
}

// An argument that stands for one left out: the caller's marker for a
// missing optional argument (as VB passes one, also through a variable
// that holds it), or Empty (JScript's undefined) where the class takes it
// so.
bool IsMissing(const VARIANTARG& argument, bool emptyIsMissing) {
  const VARIANT* value = ReferredVariant(&argument);
  if (value == nullptr) {
    return false;
  }
  return (value->vt == VT_ERROR && value->scode == DISP_E_PARAMNOTFOUND) || (emptyIsMissing && value->vt == VT_EMPTY);
}

// Where in rgvarg the argument of each parameter is, first parameter first;
// kNotGiven for a parameter that the caller gave no argument for.
using ArgumentPositions = std::array<UINT, kMostParameters>;
constexpr UINT kNotGiven = ~0U;

// The named arguments come first in rgvarg, element i for the parameter
// whose DISPID (its position) is rgdispidNamedArgs[i]; the positional ones
// follow, last first, for the parameters from the first on. The value of a
// property put is its one parameter, named DISPID_PROPERTYPUT or given by
// position. A DISPID that is no parameter's, or that names a parameter
// already given, gives DISP_E_PARAMNOTFOUND with the named argument's
// place in rgvarg. The caller has checked that there are no more
// arguments than parameters; those left without one are optional or
// refused after this.
HRESULT PlaceArguments(const MemberInfo& member, const DISPPARAMS& parameters, ArgumentPositions& positions,
                       UINT* argumentError) {
  const UINT count = parameters.cArgs;
  const UINT named = parameters.cNamedArgs;
  const std::size_t parameterCount = member.parameters.size();
  positions.fill(kNotGiven);
  for (UINT p = 0; p < count - named; ++p) {
    positions[p] = count - 1 - p;
  }
  for (UINT i = 0; i < named; ++i) {
    DISPID id = parameters.rgdispidNamedArgs[i];
    if (member.kind == MemberKind::PropertyPut && id == DISPID_PROPERTYPUT) {
      id = static_cast<DISPID>(parameterCount - 1);
    }
    if (id < 0 || static_cast<std::size_t>(id) >= parameterCount ||
        positions[static_cast<std::size_t>(id)] != kNotGiven) {
      if (argumentError != nullptr) {
        *argumentError = i;
      }
      return DISP_E_PARAMNOTFOUND;
    }
    positions[static_cast<std::size_t>(id)] = i;
  }
  return S_OK;
}

// The bound arguments of one call, one for each parameter of the member.
// Only those are made: a call of one parameter then clears one argument
// rather than the most that any member takes.
class BoundArgumentList {
 public:
  explicit BoundArgumentList(std::size_t count) : count_(count) {
    for (std::size_t i = 0; i < count; ++i) {
      // Default-initialised, so that each member is set once by its own
      // initialiser rather than the whole object cleared first.
      arguments_[i] = new (&items_[i]) BoundArgument;
    }
  }
  BoundArgumentList(const BoundArgumentList&) = delete;
  BoundArgumentList& operator=(const BoundArgumentList&) = delete;
  ~BoundArgumentList() {
    for (std::size_t i = 0; i < count_; ++i) {
      items_[i].~BoundArgument();
    }
  }

  // The arguments of the member's parameters, null past the last.
  const BoundArguments& Arguments() const { return arguments_; }

 private:
  std::size_t count_;
  BoundArguments arguments_{};
  // Storage for the most parameters, of which the first count_ are made.
  union {
    BoundArgument items_[kMostParameters];
  };
};

// Fills the exception record from the failure status and the error
// information that the member left (or, without it, the origin's source);
// the information stays with the thread.
void DescribeFailure(HRESULT status, const ErrorOrigin& origin, EXCEPINFO* exception) {
  std::memset(exception, 0, sizeof *exception);
  exception->scode = status;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) == S_OK && info != nullptr) {
    info->GetSource(&exception->bstrSource);
    info->GetDescription(&exception->bstrDescription);
    SetErrorInfo(0, info);
    info->Release();
  }
  if (exception->bstrSource == nullptr) {
    exception->bstrSource = SysAllocString(origin.source);
  }
}

// The failure of a call whose argument `name` the parameter refused, as a
// member's failure leaves: error 13, or 7 when memory ran out.
HRESULT RefuseArgument(HRESULT bound, std::string_view name, std::string_view refusal, const ErrorOrigin& origin,
                       EXCEPINFO* exception) {
  const RuntimeError error = bound == E_OUTOFMEMORY
                                 ? ArgumentError(ErrorNumber::OutOfMemory, name, "does not fit in the memory left")
                                 : ArgumentError(ErrorNumber::TypeMismatch, name,
                                                 refusal.empty() ? std::string_view("is of the wrong type") : refusal);
  const HRESULT status = ReportRuntimeError(error, origin);
  if (exception != nullptr) {
    DescribeFailure(status, origin, exception);
  }
  return DISP_E_EXCEPTION;
}

}  // namespace

HRESULT DispatchIdsOfNames(MemberTable members, LPOLESTR* names, UINT count, DISPID* ids) noexcept {
  if (names == nullptr || ids == nullptr || count == 0) {
    return E_INVALIDARG;
  }
  const MemberInfo* member = FindMemberByName(members, names[0]);
  HRESULT hr = S_OK;
  ids[0] = member != nullptr ? member->dispid : DISPID_UNKNOWN;
  if (member == nullptr) {
    hr = DISP_E_UNKNOWNNAME;
  }
  for (UINT i = 1; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    if (member != nullptr) {
      for (std::size_t p = 0; p < member->parameters.size(); ++p) {
        if (EqualsIgnoringCase(names[i], member->parameters[p].name)) {
          ids[i] = static_cast<DISPID>(p);
        }
      }
    }
    if (ids[i] == DISPID_UNKNOWN) {
      hr = DISP_E_UNKNOWNNAME;
    }
  }
  return hr;
}

HRESULT DispatchInvoke(IDispatch& object, MemberTable members, const ErrorOrigin& origin, ArgumentRules rules,
                       DISPID dispid, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                       UINT* argumentError) {
  const MemberInfo* member = FindCalledMember(members, dispid, flags);
  if (member == nullptr) {
    return DISP_E_MEMBERNOTFOUND;
  }
  if (parameters == nullptr) {
    return E_INVALIDARG;
  }
  if (parameters->cNamedArgs > parameters->cArgs ||
      (parameters->cNamedArgs != 0 && parameters->rgdispidNamedArgs == nullptr)) {
    return E_INVALIDARG;
  }
  const std::size_t count = member->parameters.size();
  // Most calls give every argument, and then none need be looked at.
  if (parameters->cArgs > count || (parameters->cArgs < count && parameters->cArgs < RequiredParameters(*member))) {
    return DISP_E_BADPARAMCOUNT;
  }
  if (parameters->cArgs != 0 && parameters->rgvarg == nullptr) {
    return E_INVALIDARG;
  }
  ArgumentPositions positions;
  const HRESULT placed = PlaceArguments(*member, *parameters, positions, argumentError);
  if (FAILED(placed)) {
    return placed;
  }

  const BoundArgumentList bound(count);
  const BoundArguments& arguments = bound.Arguments();
  for (std::size_t i = 0; i < count; ++i) {
    const ParameterInfo& parameter = member->parameters[i];
    const bool missing =
        positions[i] == kNotGiven || (parameter.defaultText != nullptr &&
                                      IsMissing(parameters->rgvarg[positions[i]], rules == ArgumentRules::Values));
    if (missing) {
      if (parameter.defaultText == nullptr) {
        return DISP_E_PARAMNOTFOUND;
      }
      const HRESULT hr = arguments[i]->BindDefault(parameter.defaultText);
      if (FAILED(hr)) {
        return hr;
      }
      continue;
    }
    const UINT position = positions[i];
    const HRESULT hr = arguments[i]->Bind(parameters->rgvarg[position], parameter.type, member->writesArguments, rules);
    if (FAILED(hr)) {
      if (argumentError != nullptr) {
        *argumentError = position;
      }
      if (rules == ArgumentRules::Values) {
        // A property's value is named by its property.
        const std::string_view name = member->kind == MemberKind::PropertyPut ? member->name : parameter.name;
        return RefuseArgument(hr, name, arguments[i]->Refusal(), origin, exception);
      }
      return hr;
    }
  }

  if (member->writesArguments && count == 2 && arguments[1]->IsSameVariableAs(*arguments[0])) {
    // One variable for both parameters: the member writes the first back
    // before it reads the second, and sees its own write.
    arguments[1]->ShareIntegerOf(*arguments[0]);
  }

  if (result != nullptr) {
    VariantInit(result);
  }
  CallResult value;
  const HRESULT status = member->call(object, arguments, value);
  if (FAILED(status)) {
    SysFreeString(value.text);
    VariantClear(&value.variant);
    if (exception != nullptr) {
      DescribeFailure(status, origin, exception);
    }
    return DISP_E_EXCEPTION;
  }
  if (member->writesArguments) {
    // Every variable must take its value before any is written: when one
    // does not, the member has run but the caller's variables are all as
    // they were.
    for (std::size_t i = 0; i < count; ++i) {
      const HRESULT hr = arguments[i]->PrepareWriteBack();
      if (FAILED(hr)) {
        SysFreeString(value.text);
        VariantClear(&value.variant);
        if (argumentError != nullptr) {
          *argumentError = positions[i];
        }
        return hr;
      }
    }
    for (std::size_t i = 0; i < count; ++i) {
      arguments[i]->WriteBack();
    }
  }
  if (member->result == ValueType::Text) {
    if (result != nullptr) {
      result->vt = VT_BSTR;
      result->bstrVal = value.text;
    } else {
      SysFreeString(value.text);
    }
  } else if (member->result == ValueType::Variant) {
    if (result != nullptr) {
      // The variant's contents move to the caller.
      *result = value.variant;
    } else {
      VariantClear(&value.variant);
    }
  } else if (result != nullptr) {
    switch (member->result) {
      case ValueType::Long:
        result->vt = VT_I4;
        result->lVal = value.number;
        break;
      case ValueType::Boolean:
        result->vt = VT_BOOL;
        result->boolVal = value.boolean;
        break;
      case ValueType::Double:
        result->vt = VT_R8;
        result->dblVal = value.real;
        break;
      default:
        break;
    }
  }
  return S_OK;
}

}  // namespace corvanta
