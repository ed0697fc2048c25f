// SPDX-License-Identifier: MIT
// Fuzzing of the component's interface: random calls of an MD5 object made
// through its class object, by DISPID through Invoke (random DISPIDs,
// flags, argument counts, named arguments, variants by value and by
// reference, arrays of random dimensions, bounds and element types, null
// result, exception and argument-error pointers), by name through
// GetIDsOfNames, and through the vtable with null pointers. The members
// are the rows of the component's member table of _MD5; an input names
// each member it calls by its DISPID.
//
// Every call must end with one of the statuses that IDispatch documents.
// A digest object beside the component's object, the shadow, repeats each
// call whose arguments reach the member unconverted; the call must then
// succeed or fail exactly as the shadow does and give the same results.
// After the run the object must still give correct digests, and once it is
// released DllCanUnloadNow must allow the module to go. AddressSanitizer
// and LeakSanitizer watch every byte and every allocation.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "component/exports.h"
#include "component/identifiers.h"
#include "component/md5_interface.h"
#include "component/md5_members.h"
#include "component/member_table.h"
#include "component/platform/platform.h"
#include "component/runtime/runtime_error.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/random_arguments.h"
#include "operations/file_digest.h"
#include "operations/string_digest.h"

namespace corvanta::fuzz {
namespace {

// The identifiers that clients bind to.
constexpr CLSID kClsidMd5 = CLSID_MD5;
constexpr IID kIidMd5 = IID__MD5;

// The members that the fuzzer knows how to call and to repeat on the
// shadow. Every row of the component's member table must be one of them:
// a row that is not fails the run (MemberOf), and a member added here needs
// its case in every switch below, which the compiler checks.
enum class Member {
  RegisterA,
  RegisterB,
  RegisterC,
  RegisterD,
  MD5,
  Md5_File,
  GetValues,
  MD5Init,
  MD5Final,
  MD5Update,
  LongLeftRotate
};

struct KnownMember {
  std::string_view name;
  Member member;
};

constexpr KnownMember kKnownMembers[] = {
    {"RegisterA", Member::RegisterA},
    {"RegisterB", Member::RegisterB},
    {"RegisterC", Member::RegisterC},
    {"RegisterD", Member::RegisterD},
    {"MD5", Member::MD5},
    {"Md5_File", Member::Md5_File},
    {"GetValues", Member::GetValues},
    {"MD5Init", Member::MD5Init},
    {"MD5Final", Member::MD5Final},
    {"MD5Update", Member::MD5Update},
    {"LongLeftRotate", Member::LongLeftRotate},
};

Member MemberOf(const MemberInfo& row) {
  for (const KnownMember& known : kKnownMembers) {
    if (known.name == row.name) {
      return known.member;
    }
  }
  Fail("the member " + std::string(row.name) + " of the member table has no call in the dispatch fuzzer");
}

// The component's member table of _MD5: the rows that calls choose from.
MemberTable Rows() { return Md5Members(); }

const MemberInfo* RowOf(DISPID dispid) { return FindMember(Rows(), dispid); }

// The member that `dispid` names; any other value stands for the member
// with the next DISPID above it (after the largest, the smallest). Inputs
// thus name members by DISPID, and a member added to the table changes
// what no existing input names.
const MemberInfo& MemberNamedBy(DISPID dispid) {
  const MemberInfo* next = nullptr;
  const MemberInfo* smallest = nullptr;
  for (const MemberInfo& row : Rows()) {
    const auto id = static_cast<std::uint32_t>(row.dispid);
    if (id == static_cast<std::uint32_t>(dispid)) {
      return row;
    }
    if (id > static_cast<std::uint32_t>(dispid) && (next == nullptr || id < static_cast<std::uint32_t>(next->dispid))) {
      next = &row;
    }
    if (smallest == nullptr || id < static_cast<std::uint32_t>(smallest->dispid)) {
      smallest = &row;
    }
  }
  return next != nullptr ? *next : *smallest;
}

bool IsProperty(const MemberInfo& row) { return row.kind == MemberKind::PropertyGet; }

// The status of a member that raised error `number`.
constexpr HRESULT StatusOfError(int number) { return corvanta::StatusOfError(static_cast<ErrorNumber>(number)); }

std::string Hex(HRESULT hr) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
  return buffer;
}

// The variant that holds an argument's value, through any variables that
// refer to other variables; a cycle ends where the search gives up, at a
// reference, which no member takes.
const VARIANT& Unwrapped(const VARIANT& argument) {
  const VARIANT* value = &argument;
  for (int depth = 0; depth < 16 && value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal != nullptr; ++depth) {
    value = value->pvarVal;
  }
  return *value;
}

std::optional<TextView> ExactText(const VARIANT& argument) {
  const VARIANT& value = Unwrapped(argument);
  if (value.vt == VT_BSTR) {
    return value.bstrVal == nullptr ? TextView() : TextView(value.bstrVal, SysStringLen(value.bstrVal));
  }
  if (value.vt == (VT_BYREF | VT_BSTR)) {
    const BSTR text = *value.pbstrVal;
    return text == nullptr ? TextView() : TextView(text, SysStringLen(text));
  }
  return std::nullopt;
}

LONG* ExactLong(VARIANT& argument) {
  auto* value = const_cast<VARIANT*>(&Unwrapped(argument));
  if (value->vt == VT_I4) {
    return &value->lVal;
  }
  if (value->vt == (VT_BYREF | VT_I4)) {
    return value->plVal;
  }
  return nullptr;
}

// An array for InputBuffer that MD5Update reads as it is: bytes, or
// variants that it turns into bytes one by one.
struct ArrayArgument {
  const SAFEARRAY* array;
  bool variants;
};

std::optional<ArrayArgument> ExactArray(const VARIANT& argument) {
  const VARIANT& value = Unwrapped(argument);
  const bool variants = (value.vt & ~VT_BYREF) == (VT_ARRAY | VT_VARIANT);
  if ((value.vt & ~VT_BYREF) != (VT_ARRAY | VT_UI1) && !variants) {
    return std::nullopt;
  }
  if ((value.vt & VT_BYREF) != 0 && value.pparray == nullptr) {
    return std::nullopt;
  }
  const SAFEARRAY* array = (value.vt & VT_BYREF) != 0 ? *value.pparray : value.parray;
  if (variants && array == nullptr) {
    return std::nullopt;  // refused by dispatch
  }
  return ArrayArgument{array, variants};
}

std::string TextOf(BSTR text) {
  std::string out;
  for (UINT i = 0; text != nullptr && i < SysStringLen(text); ++i) {
    out.push_back(static_cast<char>(text[i]));
  }
  return out;
}

// What the shadow gives for one member.
struct Expected {
  int error = 0;
  std::string text;
  LONG number = 0;
  LONG value = 0;
  LONG bits = 0;
};

// The named arguments of a call: their DISPIDs, and where in rgvarg the
// argument of each parameter then is. Valid names each name a parameter
// that no other argument gives; invalid ones must be refused.
struct Naming {
  std::array<DISPID, Arguments::kMost> ids{};
  UINT count = 0;
  bool valid = true;
  std::array<std::size_t, Arguments::kMost> positions{};
};

Naming Placed(Naming naming, UINT count);

Naming MakeNaming(std::uint8_t choice, std::size_t arguments) {
  Naming naming;
  const auto count = static_cast<UINT>(arguments);
  switch (choice % 4) {
    case 0:
      naming.count = 1;  // the value of an assignment, for no assignment
      naming.ids[0] = DISPID_PROPERTYPUT;
      break;
    case 1:  // every parameter by name, in parameter order
    case 2:  // every parameter by name, last first as positions go
      naming.count = count;
      for (UINT i = 0; i < count; ++i) {
        naming.ids[i] = static_cast<DISPID>(choice % 4 == 1 ? i : count - 1 - i);
      }
      break;
    default:  // some by name, with DISPIDs that may name nothing or one already given
      naming.count = (choice >> 2) % (count + 2);
      for (UINT i = 0; i < naming.count && i < naming.ids.size(); ++i) {
        naming.ids[i] = static_cast<DISPID>((choice >> (i + 3)) % (count + 2)) - 1;
      }
      break;
  }
  return Placed(naming, count);
}

Naming Placed(Naming naming, UINT count) {
  if (naming.count > count) {
    naming.valid = false;
    return naming;
  }
  std::array<bool, Arguments::kMost> given{};
  for (UINT p = 0; p < count - naming.count; ++p) {
    naming.positions[p] = count - 1 - p;
    given[p] = true;
  }
  for (UINT i = 0; i < naming.count; ++i) {
    const DISPID id = naming.ids[i];
    if (id < 0 || static_cast<UINT>(id) >= count || given[static_cast<std::size_t>(id)]) {
      naming.valid = false;
      return naming;
    }
    given[static_cast<std::size_t>(id)] = true;
    naming.positions[static_cast<std::size_t>(id)] = i;
  }
  return naming;
}

class Session {
 public:
  explicit Session(FuzzInput& input) : input_(input) {
    RequireEqual(DllGetClassObject(kClsidMd5, IID_IClassFactory, reinterpret_cast<void**>(&factory_)), S_OK,
                 "DllGetClassObject");
    RequireEqual(factory_->CreateInstance(nullptr, kIidMd5, reinterpret_cast<void**>(&object_)), S_OK,
                 "CreateInstance");
    RequireEqual(DllCanUnloadNow(), S_FALSE, "DllCanUnloadNow while an object lives");
    // Every member of the table can be called, whatever the input.
    for (const MemberInfo& row : Rows()) {
      MemberOf(row);
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Run() {
    for (int call = 0; call < 24 && input_.RestSize() > 0; ++call) {
      switch (input_.Byte() % 10) {
        case 0:
          GetIdsOfNames();
          break;
        case 1:
          VtableCall();
          break;
        case 2:
          OtherInterfaces();
          break;
        default:
          Invoke();
          break;
      }
    }
    Finish();
  }

 private:
  // --- Invoke ---

  void Invoke() {
    static constexpr DISPID kOddIds[] = {0,          -1,         -3,         -4,         0x60030006, 0x60030008,
                                         0x6003000C, 0x60030013, 0x60030015, 0x68030004, 0x60030000, 0x68030005};
    static constexpr WORD kFlags[] = {DISPATCH_METHOD,
                                      DISPATCH_METHOD,
                                      DISPATCH_PROPERTYGET,
                                      DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                      DISPATCH_PROPERTYPUT,
                                      DISPATCH_PROPERTYPUTREF,
                                      0,
                                      DISPATCH_METHOD | DISPATCH_PROPERTYPUT};
    const std::uint8_t which = input_.Byte();
    DISPID dispid = 0;
    if (which < 200) {
      dispid = MemberNamedBy(static_cast<DISPID>(input_.Uint32())).dispid;
    } else if (which < 225) {
      dispid = static_cast<DISPID>(input_.Uint32());
    } else {
      dispid = kOddIds[which % std::size(kOddIds)];
    }
    const std::uint8_t flagByte = input_.Byte();
    const WORD flags = flagByte < 248 ? kFlags[flagByte % std::size(kFlags)] : input_.Uint16();
    const std::uint8_t shape = input_.Byte();
    const bool nullIid = shape % 32 != 0;
    const IID iid = nullIid ? IID_NULL : kIidMd5;
    const MemberInfo* row = RowOf(dispid);
    std::size_t count = row != nullptr ? row->parameters.size() : 0;
    if (shape % 16 == 1) {
      count = input_.Byte() % (Arguments::kMost + 1);
    }
    const bool named = shape % 29 == 3;
    const bool withResult = (shape & 0x20) == 0 || (shape & 0x40) == 0;
    const bool withException = (shape & 0x80) == 0 || (shape & 0x40) == 0;
    const bool withArgumentError = input_.Byte() % 4 != 0;

    Arguments arguments;
    arguments.Make(input_, count);
    DISPPARAMS parameters{count == 0 && input_.Byte() % 2 == 0 ? nullptr : arguments.Values(), nullptr,
                          static_cast<UINT>(count), 0};
    const Naming naming = named ? MakeNaming(input_.Byte(), count) : Placed(Naming{}, static_cast<UINT>(count));
    if (naming.count != 0) {
      parameters.rgdispidNamedArgs = const_cast<DISPID*>(naming.ids.data());
      parameters.cNamedArgs = naming.count;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    UINT argumentError = 0xFFFF;

    const bool callable = row != nullptr && nullIid && count == row->parameters.size() &&
                          (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) == 0 &&
                          (IsProperty(*row) ? (flags & DISPATCH_PROPERTYGET) != 0 : (flags & DISPATCH_METHOD) != 0);
    const bool wellFormed = callable && naming.valid;
    // Values as they were, for the shadow and for checking what is written back.
    std::optional<Expected> expected;
    if (wellFormed) {
      expected = Shadow(*row, &arguments.Values()[naming.positions[0]], &arguments.Values()[naming.positions[1]]);
    }

    const HRESULT hr =
        object_->Invoke(dispid, iid, 0, flags, &parameters, withResult ? &result : nullptr,
                        withException ? &exception : nullptr, withArgumentError ? &argumentError : nullptr);
    const std::string where = "Invoke of " + Hex(dispid) + " with flags " + std::to_string(flags) + " and " +
                              std::to_string(count) + " arguments";
    static constexpr HRESULT kDocumented[] = {S_OK,
                                              DISP_E_MEMBERNOTFOUND,
                                              DISP_E_UNKNOWNINTERFACE,
                                              DISP_E_BADPARAMCOUNT,
                                              DISP_E_NONAMEDARGS,
                                              DISP_E_TYPEMISMATCH,
                                              DISP_E_OVERFLOW,
                                              DISP_E_PARAMNOTFOUND,
                                              DISP_E_PARAMNOTOPTIONAL,
                                              DISP_E_EXCEPTION,
                                              E_INVALIDARG,
                                              E_OUTOFMEMORY};
    Require(std::find(std::begin(kDocumented), std::end(kDocumented), hr) != std::end(kDocumented),
            where + " returned " + Hex(hr));
    if (row == nullptr || (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
      // No member of that DISPID, or an assignment: no member may run.
      Require(hr != S_OK && hr != DISP_E_EXCEPTION, where + " ran a member");
    }
    if (hr == DISP_E_EXCEPTION && withException) {
      Require(exception.scode == StatusOfError(6) || exception.scode == StatusOfError(9) ||
                  exception.scode == StatusOfError(13),
              where + ": exception with scode " + Hex(exception.scode));
    }
    if ((hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW || hr == DISP_E_PARAMNOTFOUND) && withArgumentError) {
      Require(argumentError < count, where + ": argument error " + std::to_string(argumentError));
    }
    if (hr == S_OK && withResult && row != nullptr) {
      const VARTYPE wanted =
          row->result == ValueType::Text ? VT_BSTR : (row->result == ValueType::Long ? VT_I4 : VT_EMPTY);
      RequireEqual(result.vt, wanted, where + ": type of the result");
    }

    if (callable && !naming.valid) {
      RequireEqual(hr, naming.count > count ? E_INVALIDARG : DISP_E_PARAMNOTFOUND, where + " with wrong names");
    }

    if (expected) {
      const HRESULT wantedStatus = expected->error == 0 ? S_OK : DISP_E_EXCEPTION;
      RequireEqual(hr, wantedStatus, where + " against the shadow");
      if (hr == DISP_E_EXCEPTION && withException) {
        RequireEqual(exception.scode, StatusOfError(expected->error), where + ": error number");
      }
      if (hr == S_OK && withResult) {
        if (row->result == ValueType::Text) {
          RequireEqual(TextOf(result.bstrVal), expected->text, where + ": text");
        } else if (row->result == ValueType::Long) {
          RequireEqual(result.lVal, expected->number, where + ": rotated value");
        }
      }
      if (hr == S_OK && row->writesArguments) {
        // Arguments given by reference come back changed.
        CheckWrittenBack(arguments.Values()[naming.positions[0]], expected->value, where + ": value written back");
        CheckWrittenBack(arguments.Values()[naming.positions[1]], expected->bits, where + ": Bits written back");
      }
    } else if (hr == S_OK || hr == DISP_E_EXCEPTION) {
      shadowKnown_ = false;
      blockKnown_ = false;
    }
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    VariantClear(&result);
  }

  void CheckWrittenBack(const VARIANT& argument, LONG wanted, const std::string& what) {
    const VARIANT& value = Unwrapped(argument);
    if (value.vt == (VT_BYREF | VT_I4)) {
      RequireEqual(*value.plVal, wanted, what);
    } else if (&value != &argument) {
      // A variable of variant type receives the 32-bit integer.
      RequireEqual(value.vt, VT_I4, what + ", type");
      RequireEqual(value.lVal, wanted, what);
    }
  }

  // Runs the member on the shadow when every argument reaches it
  // unconverted; nothing when one would be converted first.
  std::optional<Expected> Shadow(const MemberInfo& row, VARIANT* first, VARIANT* second) {
    Expected expected;
    switch (MemberOf(row)) {
      case Member::MD5:
      case Member::Md5_File: {
        const std::optional<TextView> text = ExactText(*first);
        if (!text) {
          return std::nullopt;
        }
        return RunShadow(
            [&] { return Ascii(MemberOf(row) == Member::MD5 ? MD5(shadow_, *text) : Md5_File(shadow_, *text)); },
            Effect::RestartAndFinish);
      }
      case Member::MD5Update: {
        const LONG* length = ExactLong(*first);
        const std::optional<ArrayArgument> array = ExactArray(*second);
        if (length == nullptr || !array) {
          return std::nullopt;
        }
        const std::int32_t n = *length;
        return RunShadow(
            [&] {
              if (array->variants) {
                shadow_.MD5Update(n, VariantArray::FromSafeArray(array->array));
              } else {
                shadow_.MD5Update(n, ByteArray::FromSafeArray(array->array));
              }
              return std::string();
            },
            Effect::Update, n);
      }
      case Member::LongLeftRotate: {
        const LONG* value = ExactLong(*first);
        const LONG* bits = ExactLong(*second);
        if (value == nullptr || bits == nullptr) {
          return std::nullopt;
        }
        Word word = *value;
        std::int32_t count = *bits;
        expected.number = DigestObject::LongLeftRotate(word, count);
        expected.value = word;
        expected.bits = count;
        return expected;
      }
      default:
        return RunShadow([&] { return ParameterlessOnShadow(MemberOf(row)); }, EffectOf(MemberOf(row)));
    }
  }

  std::string ParameterlessOnShadow(Member member) {
    switch (member) {
      case Member::RegisterA:
        return Ascii(shadow_.RegisterA());
      case Member::RegisterB:
        return Ascii(shadow_.RegisterB());
      case Member::RegisterC:
        return Ascii(shadow_.RegisterC());
      case Member::RegisterD:
        return Ascii(shadow_.RegisterD());
      case Member::GetValues:
        return Ascii(shadow_.GetValues());
      case Member::MD5Init:
        shadow_.MD5Init();
        return {};
      case Member::MD5Final:
        shadow_.MD5Final();
        return {};
      default:
        Fail("not a member without parameters");
    }
  }

  // How a member acts on the context, for keeping track of what the
  // shadow knows of it.
  enum class Effect { None, Update, Finish, Restart, RestartAndFinish };

  static Effect EffectOf(Member member) {
    return member == Member::MD5Init ? Effect::Restart : member == Member::MD5Final ? Effect::Finish : Effect::None;
  }

  // Runs `body` on the shadow and tells what the call must give, while the
  // shadow knows the state. A restart makes the registers and TotalBytes
  // known again, but not the bytes left over in BlockBuffer; while those
  // are unknown, a call that counts bytes without copying them (a failure
  // or a negative count) may let a later block read them, and the state is
  // lost. A finished digest has written the whole of BlockBuffer.
  template <typename Body>
  std::optional<Expected> RunShadow(Body&& body, Effect effect, std::int32_t count = 0) {
    const bool knewAll = shadowKnown_ && blockKnown_;
    Expected expected;
    expected.error = ErrorOf([&] { expected.text = body(); });
    if (effect == Effect::Restart || effect == Effect::RestartAndFinish) {
      shadowKnown_ = true;
      blockKnown_ = knewAll;
    }
    if (!blockKnown_ && (expected.error != 0 || count < 0)) {
      shadowKnown_ = false;
    }
    const bool finished = expected.error == 0 &&
                          (effect == Effect::Finish || (effect == Effect::RestartAndFinish && !expected.text.empty()));
    if (shadowKnown_ && finished) {
      blockKnown_ = true;
    }
    if (!shadowKnown_) {
      blockKnown_ = false;
      return std::nullopt;
    }
    return expected;
  }

  // --- GetIDsOfNames ---

  void GetIdsOfNames() {
    const UINT count = input_.Byte() % 4;
    std::vector<Text> texts(count);
    std::vector<LPOLESTR> names(count);
    for (UINT i = 0; i < count; ++i) {
      const std::uint8_t kind = input_.Byte();
      const MemberInfo* row = kind < 180 ? &MemberNamedBy(static_cast<DISPID>(input_.Uint32())) : nullptr;
      if (kind < 120) {
        texts[i] = Widen(row->name);
      } else if (kind < 180 && !row->parameters.empty()) {
        texts[i] = Widen(row->parameters[input_.Byte() % row->parameters.size()].name);
      } else if (kind < 240) {
        texts[i] = MakeText(input_);
      }
      // Any letter in any case.
      const std::uint8_t caseMask = input_.Byte();
      for (std::size_t c = 0; c < texts[i].size(); ++c) {
        OLECHAR& letter = texts[i][c];
        if (((caseMask >> (c % 8)) & 1) != 0 && letter < 128 && std::isalpha(static_cast<int>(letter)) != 0) {
          letter = static_cast<OLECHAR>(letter ^ 0x20);
        }
      }
      names[i] = kind >= 250 ? nullptr : texts[i].data();
    }
    const bool nullIid = input_.Byte() % 16 != 0;
    std::array<DISPID, 4> ids;
    ids.fill(0x12345);
    const HRESULT hr = object_->GetIDsOfNames(nullIid ? IID_NULL : kIidMd5, names.data(), count, 0, ids.data());
    static constexpr HRESULT kDocumented[] = {S_OK, DISP_E_UNKNOWNNAME, DISP_E_UNKNOWNINTERFACE, E_INVALIDARG};
    Require(std::find(std::begin(kDocumented), std::end(kDocumented), hr) != std::end(kDocumented),
            "GetIDsOfNames returned " + Hex(hr));
    if (!nullIid || count == 0) {
      Require(hr != S_OK, "GetIDsOfNames without names or with an interface succeeded");
      return;
    }
    const MemberInfo* member = nullptr;
    for (const MemberInfo& row : Rows()) {
      if (names[0] != nullptr && SameLetters(row.name, texts[0])) {
        member = &row;
      }
    }
    RequireEqual(ids[0], member != nullptr ? member->dispid : DISPID_UNKNOWN,
                 "GetIDsOfNames: the DISPID of " + std::string(member != nullptr ? member->name : "a non-name"));
    bool allKnown = member != nullptr;
    for (UINT i = 1; i < count; ++i) {
      DISPID wanted = DISPID_UNKNOWN;
      for (std::size_t p = 0; member != nullptr && p < member->parameters.size(); ++p) {
        if (names[i] != nullptr && SameLetters(member->parameters[p].name, texts[i])) {
          wanted = static_cast<DISPID>(p);
        }
      }
      RequireEqual(ids[i], wanted, "GetIDsOfNames: the DISPID of a parameter");
      allKnown = allKnown && wanted != DISPID_UNKNOWN;
    }
    RequireEqual(hr, allKnown ? S_OK : DISP_E_UNKNOWNNAME, "GetIDsOfNames");
  }

  static bool SameLetters(std::string_view name, const Text& text) {
    std::size_t i = 0;
    for (; i < name.size(); ++i) {
      if (i >= text.size() || text[i] >= 128 ||
          std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<int>(text[i]))) {
        return false;
      }
    }
    return i == text.size();
  }

  // --- The vtable, null pointers included ---

  void VtableCall() {
    const std::uint8_t pick = input_.Byte();
    const bool nullFirst = (pick & 0x10) != 0 && (pick & 0x20) != 0;
    const bool nullSecond = (pick & 0x40) != 0 && (pick & 0x80) != 0;
    const MemberInfo& row = MemberNamedBy(static_cast<DISPID>(input_.Uint32()));
    const Member member = MemberOf(row);
    BSTR text = MakeBstr(input_);
    BSTR result = nullptr;
    HRESULT hr = S_OK;
    std::optional<Expected> expected;
    switch (member) {
      case Member::MD5:
      case Member::Md5_File: {
        const TextView view = text == nullptr ? TextView() : TextView(text, SysStringLen(text));
        if (!nullFirst && !nullSecond) {
          expected =
              RunShadow([&] { return Ascii(member == Member::MD5 ? MD5(shadow_, view) : Md5_File(shadow_, view)); },
                        Effect::RestartAndFinish);
        }
        hr = member == Member::MD5 ? object_->MD5(nullFirst ? nullptr : &text, nullSecond ? nullptr : &result)
                                   : object_->Md5_File(nullFirst ? nullptr : &text, nullSecond ? nullptr : &result);
        break;
      }
      case Member::MD5Update: {
        LONG length = static_cast<LONG>(input_.Byte() % 80) - 3;
        VARTYPE elementType = VT_EMPTY;
        SAFEARRAY* array = input_.Byte() % 4 == 0 ? nullptr : MakeArray(input_, elementType);
        if (!nullFirst && !nullSecond) {
          expected = RunShadow(
              [&] {
                shadow_.MD5Update(length, ByteArray::FromSafeArray(array));
                return std::string();
              },
              Effect::Update, length);
        }
        hr = object_->MD5Update(nullFirst ? nullptr : &length, nullSecond ? nullptr : &array);
        SafeArrayDestroy(array);
        break;
      }
      case Member::LongLeftRotate: {
        LONG value = static_cast<LONG>(input_.Uint32());
        LONG bits = static_cast<LONG>(input_.Byte()) - 40;
        LONG rotated = 0;
        hr = object_->LongLeftRotate(nullFirst ? nullptr : &value, &bits, nullSecond ? nullptr : &rotated);
        break;
      }
      default: {
        // Parameterless members; the read-outs get a null result pointer.
        const bool isReadout = member != Member::MD5Init && member != Member::MD5Final;
        if (!(isReadout && nullFirst)) {
          expected = RunShadow([&] { return ParameterlessOnShadow(member); }, EffectOf(member));
        }
        BSTR* place = nullFirst ? nullptr : &result;
        switch (member) {
          case Member::RegisterA:
            hr = object_->get_RegisterA(place);
            break;
          case Member::RegisterB:
            hr = object_->get_RegisterB(place);
            break;
          case Member::RegisterC:
            hr = object_->get_RegisterC(place);
            break;
          case Member::RegisterD:
            hr = object_->get_RegisterD(place);
            break;
          case Member::GetValues:
            hr = object_->GetValues(place);
            break;
          case Member::MD5Init:
            hr = object_->MD5Init();
            break;
          default:
            hr = object_->MD5Final();
            break;
        }
        break;
      }
    }
    const std::string where = "vtable member " + std::string(row.name);
    if (expected) {
      RequireEqual(hr, expected->error == 0 ? S_OK : StatusOfError(expected->error), where + " against the shadow");
      if (hr == S_OK && !expected->text.empty()) {
        RequireEqual(TextOf(result), expected->text, where + ": text");
      }
    } else {
      Require(hr == S_OK || hr == E_POINTER || hr == StatusOfError(6) || hr == StatusOfError(9),
              where + " returned " + Hex(hr));
      if (hr == E_POINTER) {
        Require(result == nullptr, where + ": a text result beside E_POINTER");
      }
    }
    SysFreeString(result);
    SysFreeString(text);
  }

  // --- IUnknown and the type description ---

  void OtherInterfaces() {
    static const IID kIids[] = {IID_IUnknown,      IID_IDispatch, kIidMd5,  IID_ISupportErrorInfo,
                                IID_IClassFactory, IID_NULL,      kClsidMd5};
    const std::size_t which = input_.Byte() % (std::size(kIids) + 2);
    if (which >= std::size(kIids)) {
      UINT typeInfos = 7;
      RequireEqual(object_->GetTypeInfoCount(&typeInfos), S_OK, "GetTypeInfoCount");
      ITypeInfo* typeInfo = nullptr;
      const HRESULT hr = object_->GetTypeInfo(typeInfos, 0, &typeInfo);
      Require(FAILED(hr) && typeInfo == nullptr, "GetTypeInfo past the count");
      return;
    }
    void* other = nullptr;
    const HRESULT hr = object_->QueryInterface(kIids[which], &other);
    RequireEqual(hr, which < 4 ? S_OK : E_NOINTERFACE, "QueryInterface");
    if (hr == S_OK) {
      static_cast<IUnknown*>(other)->Release();
    } else {
      Require(other == nullptr, "QueryInterface failed but handed out a pointer");
    }
  }

  // --- The end of the run ---

  void Finish() {
    // Still correct, through the vtable and through dispatch.
    RequireEqual(object_->MD5Init(), S_OK, "MD5Init at the end");
    SAFEARRAY* abc = SafeArrayCreateVector(VT_UI1, 0, 3);
    std::memcpy(abc->pvData, "abc", 3);
    LONG three = 3;
    RequireEqual(object_->MD5Update(&three, &abc), S_OK, "MD5Update at the end");
    SafeArrayDestroy(abc);
    RequireEqual(object_->MD5Final(), S_OK, "MD5Final at the end");
    BSTR digest = nullptr;
    RequireEqual(object_->GetValues(&digest), S_OK, "GetValues at the end");
    RequireEqual(TextOf(digest), "D6963F7D90015098", "the digest of \"abc\" at the end");
    SysFreeString(digest);

    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"message digest");
    DISPPARAMS parameters{&text, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    RequireEqual(object_->Invoke(0x60030004, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result, nullptr, nullptr),
                 S_OK, "MD5 by dispatch at the end");
    RequireEqual(TextOf(result.bstrVal), "525A2F31F96B697D", "MD5 of \"message digest\" at the end");
    VariantClear(&result);
    VariantClear(&text);

    object_->Release();
    factory_->Release();
    RequireEqual(DllCanUnloadNow(), S_OK, "DllCanUnloadNow once everything is released");
  }

  FuzzInput& input_;
  IClassFactory* factory_ = nullptr;
  _MD5* object_ = nullptr;
  DigestObject shadow_;
  bool shadowKnown_ = true;
  bool blockKnown_ = true;
};

}  // namespace
}  // namespace corvanta::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvanta::fuzz::FuzzInput input(data, size);
  corvanta::fuzz::Session session(input);
  session.Run();
  return 0;
}
