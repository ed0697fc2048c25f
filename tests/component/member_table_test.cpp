// SPDX-License-Identifier: MIT
// The dispatch table and the identifiers against the interface description
// that the type library is compiled from: the same members in the same
// slots, with the same DISPIDs, kinds, parameters and results.
#include "component/member_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "component/digest_members.h"
#include "component/identifiers.h"
#include "component/md5_members.h"

namespace corvanta::testing {
namespace {

// Parses the text of an interface description into member records and compares them, slot by slot,
// with the tables that DigestMembers and Md5Members return. ReadIdl loads the text,
// InterfaceMembers cuts one interface into members and parameters, and TypeOf and Attributes bring
// the pieces into a form the table can be compared with. Other tests pin names, slots, DISPIDs and
// GUIDs as literals, so a change made alike in the description and in the code still fails. The
// tests share no state; those that need the description read it afresh.
struct IdlParameter {
  std::string attributes;
  std::string type;
  std::string name;
};

// The attributes are kept without their enclosing brackets, and the parameters in declaration
// order, with a result still among them as the last one.
struct IdlMember {
  std::string attributes;
  std::string name;
  std::vector<IdlParameter> parameters;
};

// A file that cannot be opened gives an empty string here, not an error.
std::string ReadIdl(const char* path = CORVANTA_IDL_PATH) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\n");
  const auto last = s.find_last_not_of(" \t\n");
  // Text with nothing but blanks has no first position, and substr would throw on npos, so it
  // becomes an empty string.
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// The body of `interface NAME : BASE { ... }`, one member a statement.
std::vector<IdlMember> InterfaceMembers(const std::string& idl, const std::string& name = "_MD5") {
  // The " : " after the name keeps out a mere mention such as "interface _MD5;" in a coclass, and
  // keeps IDigest from matching IDigest2.
  const auto start = idl.find("interface " + name + " : ");
  const auto close = idl.find("};", start);
  EXPECT_NE(start, std::string::npos);
  const std::string body = idl.substr(start, close - start);
  std::vector<IdlMember> members;
  std::size_t at = body.find('{') + 1;
  // A member ends at its semicolon. The body was cut before the closing brace, so the blanks after
  // the last semicolon are never taken for a member.
  for (std::size_t end = body.find(';', at); end != std::string::npos; at = end + 1, end = body.find(';', at)) {
    // "[attributes] HRESULT Name(parameters)"
    const std::string statement = Trim(body.substr(at, end - at));
    const auto attributesEnd = statement.find(']');
    // Each search starts where the one before ended. A find that starts at npos also gives npos,
    // so a missing bracket carries through to result and open and is caught by the check below.
    const auto result = statement.find("HRESULT ", attributesEnd);
    const auto open = statement.find('(', result);
    // Emptiness is tested first because the first and last characters are read next.
    if (statement.empty() || statement[0] != '[' || result == std::string::npos || open == std::string::npos ||
        statement.back() != ')') {
      // The failure is recorded but parsing goes on, so one run reports each member that cannot be
      // read.
      ADD_FAILURE() << "unreadable member: " << statement;
      continue;
    }
    // The 8 is the length of "HRESULT ". In "[id(1)] HRESULT Reset()" result is 8 and open is 21,
    // so the name is the 5 characters from 16 on, "Reset", and the attributes are "id(1)".
    IdlMember m{statement.substr(1, attributesEnd - 1), Trim(statement.substr(result + 8, open - result - 8)), {}};
    // Parameters are split at the commas outside brackets and parentheses.
    const std::string list = statement.substr(open + 1, statement.size() - open - 2);
    std::string current;
    int depth = 0;
    // The added comma closes the last parameter, which has none of its own. For an empty list it
    // yields a single empty piece, which is skipped below.
    for (const char c : list + ",") {
      // Commas count only at depth 0, so "[in, out] BSTR* a" stays in one piece although its
      // attributes hold a comma.
      depth += (c == '[' || c == '(') ? 1 : (c == ']' || c == ')') ? -1 : 0;
      if (c == ',' && depth == 0) {
        const std::string trimmed = Trim(current);
        const auto closing = trimmed.find(']');
        if (trimmed.empty()) {
          // no parameters at all
        } else if (trimmed[0] != '[' || closing == std::string::npos) {
          ADD_FAILURE() << "unreadable parameter: " << trimmed;
        } else {
          // "[attributes] type name", or "[attributes] type*" for an unnamed one.
          const std::string rest = Trim(trimmed.substr(closing + 1));
          // The name starts after the last space or star: "BSTR* text" splits into the type
          // "BSTR*" and the name "text". When the star comes last there is no name, and the whole
          // of it is the type.
          const auto space = rest.find_last_of(" *");
          const bool unnamed = rest.back() == '*';
          m.parameters.push_back({trimmed.substr(1, closing - 1), unnamed ? rest : Trim(rest.substr(0, space + 1)),
                                  unnamed ? std::string() : rest.substr(space + 1)});
        }
        current.clear();
      } else {
        current.push_back(c);
      }
    }
    members.push_back(m);
  }
  return members;
}

// Removes spaces so that "out, retval" and "out,retval" compare equal. Tabs and line breaks stay.
std::string Attributes(const std::string& list) {
  std::string out;
  for (const char c : list) {
    if (c != ' ') {
      out.push_back(c);
    }
  }
  return out;
}

// By-value and pointer forms map to the same ValueType, since the direction is checked through the
// attributes. The spelling must match exactly. An unknown type fails the test at once, so the None
// returned for it cannot pass as "no result".
ValueType TypeOf(const std::string& idlType) {
  if (idlType == "BSTR*") {
    return ValueType::Text;
  }
  if (idlType == "long*") {
    return ValueType::Long;
  }
  if (idlType == "SAFEARRAY(unsigned char)*") {
    return ValueType::ByteArray;
  }
  // The [in] values and results of IDigest.
  if (idlType == "BSTR") {
    return ValueType::Text;
  }
  if (idlType == "VARIANT" || idlType == "VARIANT*") {
    return ValueType::Variant;
  }
  if (idlType == "VARIANT_BOOL" || idlType == "VARIANT_BOOL*") {
    return ValueType::Boolean;
  }
  if (idlType == "double*") {
    return ValueType::Double;
  }
  ADD_FAILURE() << "unknown parameter type " << idlType;
  return ValueType::None;
}

// Each unit is narrowed by a cast, which keeps the text only if it is ASCII. A null pointer gives
// an empty string.
std::string Ascii(const OLECHAR* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) {
    out.push_back(static_cast<char>(*text));
  }
  return out;
}

// IDigest: [in] values, some optional with a default text, a property with
// a get and a put on one DISPID; results as for _MD5.
TEST(MemberTable, FollowsTheDigestInterfaceDescriptionSlotForSlot) {
  const std::string text = ReadIdl(CORVANTA_DIGEST_IDL_PATH);
  std::vector<IdlMember> idl = InterfaceMembers(text, "IDigest");
  const std::vector<IdlMember> added = InterfaceMembers(text, "IDigest2");
  ASSERT_FALSE(added.empty());
  // IDigest2 derives from IDigest, so its members take the slots right after those of its base,
  // and the table is expected to list both in that order.
  idl.insert(idl.end(), added.begin(), added.end());
  const auto table = DigestMembers();
  // Fatal, because the loop indexes the table by positions of the description.
  ASSERT_EQ(table.size(), idl.size());
  for (std::size_t i = 0; i < idl.size(); ++i) {
    const IdlMember& described = idl[i];
    const MemberInfo& member = table[i];
    SCOPED_TRACE(described.name);
    EXPECT_EQ(member.name, described.name);
    // Slots count from 0: IUnknown takes 0 to 2 and IDispatch 3 to 6, so the first member of the
    // interface is at 7.
    EXPECT_EQ(member.slot, 7 + i);
    const std::string attributes = Attributes(described.attributes);
    const auto id = attributes.find("id(");
    ASSERT_NE(id, std::string::npos);
    // Base 0 lets the description write the number in decimal or with 0x. Parsing stops at the
    // closing parenthesis.
    EXPECT_EQ(member.dispid, std::stol(attributes.substr(id + 3), nullptr, 0));
    const bool propget = attributes.find("propget") != std::string::npos;
    const bool propput = attributes.find("propput") != std::string::npos;
    // Both comparisons run for each member, so a member with neither attribute must be neither
    // kind of property in the table.
    EXPECT_EQ(member.kind == MemberKind::PropertyGet, propget);
    EXPECT_EQ(member.kind == MemberKind::PropertyPut, propput);
    std::vector<IdlParameter> named = described.parameters;
    ValueType result = ValueType::None;
    // The table keeps the result apart from the parameters, so a last [out, retval] is taken off
    // before the two lists are compared. It must be unnamed.
    if (!named.empty() && Attributes(named.back().attributes) == "out,retval") {
      result = TypeOf(named.back().type);
      EXPECT_EQ(named.back().name, "");
      named.pop_back();
    }
    EXPECT_EQ(member.result, result);
    ASSERT_EQ(member.parameters.size(), named.size());
    for (std::size_t p = 0; p < named.size(); ++p) {
      const ParameterInfo& parameter = member.parameters[p];
      EXPECT_EQ(parameter.name, named[p].name);
      EXPECT_EQ(parameter.type, TypeOf(named[p].type));
      const std::string given = Attributes(named[p].attributes);
      // A null defaultText stands for a required parameter. With a default text of x the
      // attributes must read in,optional,defaultvalue("x") once their spaces are gone.
      if (parameter.defaultText == nullptr) {
        EXPECT_EQ(given, "in");
      } else {
        EXPECT_EQ(given, "in,optional,defaultvalue(\"" + Ascii(parameter.defaultText) + "\")");
      }
    }
    EXPECT_FALSE(member.writesArguments);
  }
}

// The published contract of IDigest: its thirteen members in slot order
// from 7 with DISPIDs 1 to 13, Uppercase a get and a put; then
// IDigest2's.
TEST(MemberTable, IsThePublishedDigestInterface) {
  const std::string_view published[] = {"HashText",   "HashBytes", "HashFile",   "Reset",    "Update",
                                        "UpdateText", "Finish",    "Hmac",       "Bytes",    "Base64",
                                        "Uppercase",  "Uppercase", "TotalBytes", "HashFiles"};
  const auto table = DigestMembers();
  // Only a lower bound here, enough for the loop to index the table. The exact size is checked
  // after it.
  ASSERT_GE(table.size(), std::size(published));
  DISPID dispid = 0;
  for (std::size_t i = 0; i < std::size(published); ++i) {
    EXPECT_EQ(table[i].name, published[i]);
    // A put shares the DISPID of the get before it, so it does not advance the count. The
    // Uppercase get is the eleventh name and has 11, the put keeps 11, TotalBytes has 12 and
    // HashFiles 13, while the slots go on rising by one.
    if (table[i].kind != MemberKind::PropertyPut) {
      ++dispid;
    }
    EXPECT_EQ(table[i].dispid, dispid) << published[i];
    EXPECT_EQ(table[i].slot, 7 + i) << published[i];
  }
  EXPECT_EQ(dispid, 13);
  // IDigest2's, from the next slot and DISPID on.
  ASSERT_EQ(table.size(), std::size(published) + 1);
  EXPECT_EQ(table.back().name, "HashFilesUpTo");
  EXPECT_EQ(table.back().dispid, 14);
  // Fourteen entries fill slots 7 to 20, so this one is at 21.
  EXPECT_EQ(table.back().slot, 7 + std::size(published));
}

TEST(MemberTable, FollowsTheInterfaceDescriptionSlotForSlot) {
  const std::vector<IdlMember> idl = InterfaceMembers(ReadIdl());
  const auto table = Md5Members();
  ASSERT_EQ(table.size(), idl.size());
  for (std::size_t i = 0; i < idl.size(); ++i) {
    const IdlMember& described = idl[i];
    const MemberInfo& member = table[i];
    SCOPED_TRACE(described.name);
    EXPECT_EQ(member.name, described.name);
    EXPECT_EQ(member.slot, 7 + i);

    const std::string attributes = Attributes(described.attributes);
    const auto id = attributes.find("id(");
    ASSERT_NE(id, std::string::npos);
    // Base 16 accepts the 0x prefix but reads digits without it as hexadecimal too. Both sides are
    // compared as unsigned 32-bit values.
    EXPECT_EQ(static_cast<std::uint32_t>(member.dispid), std::stoul(attributes.substr(id + 3), nullptr, 16));
    const bool propget = attributes.find("propget") != std::string::npos;
    EXPECT_EQ(member.kind == MemberKind::PropertyGet, propget);

    // Named parameters are [in, out] by reference; the result, if any, is a last [out, retval].
    std::vector<IdlParameter> named = described.parameters;
    ValueType result = ValueType::None;
    if (!named.empty() && Attributes(named.back().attributes) == "out,retval") {
      result = TypeOf(named.back().type);
      EXPECT_EQ(named.back().name, "");
      named.pop_back();
    }
    EXPECT_EQ(member.result, result);
    ASSERT_EQ(member.parameters.size(), named.size());
    for (std::size_t p = 0; p < named.size(); ++p) {
      EXPECT_EQ(Attributes(named[p].attributes), "in,out");
      EXPECT_EQ(member.parameters[p].name, named[p].name);
      EXPECT_EQ(member.parameters[p].type, TypeOf(named[p].type));
    }
    // LongLeftRotate must be the one member marked as writing its arguments, although the
    // parameters of the others are declared [in, out] as well.
    EXPECT_EQ(member.writesArguments, member.name == "LongLeftRotate");
  }
}

// The published contract of _MD5, pinned here and nowhere else: its
// eleven members, in slot order from 7, with their DISPIDs. Every other
// test takes the members from the table.
TEST(MemberTable, IsThePublishedInterface) {
  // The DISPIDs do not follow the slot order, and RegisterA to RegisterD even count down, so each
  // is written out instead of derived.
  const struct {
    std::string_view name;
    DISPID dispid;
  } published[] = {
      {"RegisterA", 0x68030003}, {"RegisterB", 0x68030002}, {"RegisterC", 0x68030001},      {"RegisterD", 0x68030000},
      {"MD5", 0x60030004},       {"Md5_File", 0x60030005},  {"GetValues", 0x60030007},      {"MD5Init", 0x60030009},
      {"MD5Final", 0x6003000A},  {"MD5Update", 0x6003000B}, {"LongLeftRotate", 0x60030012},
  };
  const auto table = Md5Members();
  ASSERT_EQ(table.size(), std::size(published));
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].name, published[i].name);
    EXPECT_EQ(table[i].dispid, published[i].dispid) << published[i].name;
    EXPECT_EQ(table[i].slot, 7 + i) << published[i].name;
  }
}

// Gives the 36 characters of a GUID in upper case without braces, which fit the buffer with their
// terminator. The description must therefore spell its GUIDs in upper case to match.
std::string GuidText(const GUID& guid) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

// The uuid(...) attribute that stands before `declaration`.
std::string UuidBefore(const std::string& idl, const std::string& declaration) {
  const auto at = idl.find(declaration);
  // Searching backwards from the declaration finds the nearest uuid before it, not that of an
  // earlier item. The 5 skips "uuid(" and 36 is the length of a GUID.
  const auto uuid = idl.rfind("uuid(", at);
  return idl.substr(uuid + 5, 36);
}

TEST(MemberTable, IdentifiersAreThoseOfTheInterfaceDescription) {
  const std::string idl = ReadIdl();
  EXPECT_EQ(UuidBefore(idl, "library CorvantaMD5"), GuidText(LIBID_CorvantaMD5));
  EXPECT_EQ(UuidBefore(idl, "interface _MD5 : IDispatch"), GuidText(IID__MD5));
  EXPECT_EQ(UuidBefore(idl, "coclass MD5"), GuidText(CLSID_MD5));
  EXPECT_EQ(GuidText(CLSID_MD5), "B80A2882-1861-4030-98B5-08898D17558E");
  EXPECT_EQ(GuidText(IID__MD5), "1D70A896-8A3F-40ED-A090-3F98E996CEBB");
  EXPECT_EQ(GuidText(LIBID_CorvantaMD5), "D74C825E-DC67-46CB-96B2-FE61DADE7FED");
  for (const char* attribute : {"hidden", "dual", "nonextensible", "oleautomation", "version(1.0)"}) {
    // Looks only at the 200 characters from the last mention of this uuid, so the attributes must
    // follow it closely. One written before the uuid would not be found.
    const auto header = idl.substr(idl.rfind("uuid(1D70A896"), 200);
    EXPECT_NE(header.find(attribute), std::string::npos) << attribute;
  }
  EXPECT_NE(idl.find("importlib(\"stdole2.tlb\")"), std::string::npos);
  EXPECT_NE(idl.find("[default] interface _MD5;"), std::string::npos);
}

TEST(MemberTable, DigestIdentifiersAreThoseOfItsInterfaceDescription) {
  const std::string idl = ReadIdl(CORVANTA_DIGEST_IDL_PATH);
  EXPECT_EQ(UuidBefore(idl, "library CorvantaMD5Digest"), GuidText(LIBID_CorvantaMD5Digest));
  EXPECT_EQ(UuidBefore(idl, "interface IDigest : IDispatch"), GuidText(IID_IDigest));
  EXPECT_EQ(UuidBefore(idl, "coclass Digest"), GuidText(CLSID_Digest));
  EXPECT_EQ(GuidText(CLSID_Digest), "F8A7871A-DF95-4829-BB61-8AF208E75728");
  EXPECT_EQ(GuidText(IID_IDigest), "FF695D17-CD54-4BA3-9069-38C265CD61C4");
  EXPECT_EQ(GuidText(LIBID_CorvantaMD5Digest), "89E4C883-C52C-4949-8CC6-759926550B79");
  const auto header = idl.substr(idl.rfind("uuid(FF695D17"), 200);
  for (const char* attribute : {"dual", "oleautomation", "version(1.0)"}) {
    EXPECT_NE(header.find(attribute), std::string::npos) << attribute;
  }
  EXPECT_EQ(UuidBefore(idl, "interface IDigest2 : IDigest"), GuidText(IID_IDigest2));
  EXPECT_EQ(GuidText(IID_IDigest2), "1333F2D7-4BA2-44D8-A561-08F395D64F3A");
  // The newer interface must be the default of the coclass, with IDigest still listed beside it.
  EXPECT_NE(idl.find("[default] interface IDigest2;"), std::string::npos);
  // The match includes indentation and line break, so IDigest must stand last in its block and a
  // change of layout alone fails here.
  EXPECT_NE(idl.find("    interface IDigest;\n  };"), std::string::npos);
}

}  // namespace
}  // namespace corvanta::testing
