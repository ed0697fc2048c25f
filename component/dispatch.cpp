#include "component/dispatch.h"

#include <array>
#include <cstring>

#include "component/dispatch_arguments.h"
#include "component/identifiers.h"
#include "component/member_table.h"

namespace corvanta {

namespace {

bool AcceptsFlags(const MemberInfo& member, WORD flags) {
  if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
    return false;
  }
  if (member.kind == MemberKind::PropertyGet) {
    return (flags & DISPATCH_PROPERTYGET) != 0;
  }
  // Script engines read a method without parameters as a property.
  return (flags & DISPATCH_METHOD) != 0 || ((flags & DISPATCH_PROPERTYGET) != 0 && member.parameters.empty());
}

// Where in rgvarg the argument of each parameter is, first parameter first.
using ArgumentPositions = std::array<UINT, kMostParameters>;

// The named arguments come first in rgvarg, element i for the parameter
// whose DISPID (its position) is rgdispidNamedArgs[i]; the positional ones
// follow, last first, for the parameters from the first on. A DISPID that
// is no parameter's (DISPID_PROPERTYPUT among them), or that names a
// parameter already given, gives DISP_E_PARAMNOTFOUND with the named
// argument's place in rgvarg. The caller has checked that there are as
// many arguments as parameters, so then none is left without one.
HRESULT PlaceArguments(const DISPPARAMS& parameters, ArgumentPositions& positions, UINT* argumentError) {
  const UINT count = parameters.cArgs;
  const UINT named = parameters.cNamedArgs;
  std::array<bool, kMostParameters> given{};
  for (UINT p = 0; p < count - named; ++p) {
    positions[p] = count - 1 - p;
    given[p] = true;
  }
  for (UINT i = 0; i < named; ++i) {
    const DISPID id = parameters.rgdispidNamedArgs[i];
    if (id < 0 || static_cast<UINT>(id) >= count || given[static_cast<std::size_t>(id)]) {
      if (argumentError != nullptr) {
        *argumentError = i;
      }
      return DISP_E_PARAMNOTFOUND;
    }
    given[static_cast<std::size_t>(id)] = true;
    positions[static_cast<std::size_t>(id)] = i;
  }
  return S_OK;
}

// Fills the exception record from the failure status and the error
// information that the member left; the information stays with the thread.
void DescribeFailure(HRESULT status, EXCEPINFO* exception) {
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
    exception->bstrSource = SysAllocString(kErrorSource);
  }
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
        if (NamesMatch(member->parameters[p].name, names[i])) {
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

HRESULT DispatchInvoke(IDispatch& object, MemberTable members, DISPID dispid, WORD flags, DISPPARAMS* parameters,
                       VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  const MemberInfo* member = FindMember(members, dispid);
  if (member == nullptr || !AcceptsFlags(*member, flags)) {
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
  if (parameters->cArgs != count) {
    return DISP_E_BADPARAMCOUNT;
  }
  if (count != 0 && parameters->rgvarg == nullptr) {
    return E_INVALIDARG;
  }
  ArgumentPositions positions{};
  const HRESULT placed = PlaceArguments(*parameters, positions, argumentError);
  if (FAILED(placed)) {
    return placed;
  }

  // Two separate objects rather than an array of them: each is then
  // cleared with a few vector stores instead of one long string store,
  // which costs more than the rest of a short call's dispatch.
  BoundArgument first;
  BoundArgument second;
  static_assert(kMostParameters == 2, "one BoundArgument for each parameter");
  const BoundArguments arguments = {&first, &second};
  for (std::size_t i = 0; i < count; ++i) {
    const UINT position = positions[i];
    const HRESULT hr =
        arguments[i]->Bind(parameters->rgvarg[position], member->parameters[i].type, member->writesArguments);
    if (FAILED(hr)) {
      if (argumentError != nullptr) {
        *argumentError = position;
      }
      return hr;
    }
  }

  if (member->writesArguments && count == kMostParameters && second.IsSameVariableAs(first)) {
    // One variable for both parameters: the member writes the first back
    // before it reads the second, and sees its own write.
    second.ShareIntegerOf(first);
  }

  if (result != nullptr) {
    VariantInit(result);
  }
  CallResult value;
  const HRESULT status = member->call(object, arguments, value);
  if (FAILED(status)) {
    SysFreeString(value.text);
    if (exception != nullptr) {
      DescribeFailure(status, exception);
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
  } else if (member->result == ValueType::Long && result != nullptr) {
    result->vt = VT_I4;
    result->lVal = value.number;
  }
  return S_OK;
}

}  // namespace corvanta
