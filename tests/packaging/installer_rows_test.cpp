// SPDX-License-Identifier: MIT
// The installers' descriptions (packaging/installer-wxs.sh) and the
// assembly manifests (packaging/assembly-manifest.sh) read
// component/registration.txt through packaging/identifiers.sh; the module's
// DllRegisterServer is built from the same file by cmake/identifiers.cmake
// (corvanta_registration.h). Each script is run here as package.sh runs it,
// and what it writes is held to the entries that registering the module
// writes: every class, ProgID, library and interface, each registry row
// with its value, nothing more and nothing left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "corvanta_registration.h"

namespace corvanta::testing {
namespace {

std::string Narrow(const OLECHAR* text) {
  std::string narrow;
  for (; text != nullptr && *text != 0; ++text) {
    narrow += static_cast<char>(*text);
  }
  return narrow;
}

std::string GuidText(const GUID& guid) {
  OLECHAR text[40] = {};
  StringFromGUID2(guid, text, 40);
  return Narrow(text);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string replaced;
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    replaced.append(text, start, at - start).append(to);
    start = at + from.size();
  }
  text = replaced.append(text, start);
}

// A path as one word of the shell, whatever folder holds it.
std::string ShellWord(std::string_view path) {
  std::string word = "'";
  for (const char c : path) {
    word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return word + "'";
}

// The standard output of a packaging script, which must succeed.
std::string ScriptOutput(std::string_view script, const std::string& arguments) {
  const std::string command = ShellWord(CORVANTA_BASH) + " " +
                              ShellWord(std::string(CORVANTA_PACKAGING_DIR) + "/" + std::string(script)) + " " +
                              arguments;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  std::string output;
  if (pipe != nullptr) {
    char chunk[4096];
    for (std::size_t got = 0; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
      output.append(chunk, got);
    }
    EXPECT_EQ(::pclose(pipe), 0) << command;
  }
  return output;
}

using Attributes = std::map<std::string, std::string>;

// The attributes of the tag whose text (after its name) is `body`,
// unescaped.
Attributes AttributesOf(std::string_view body) {
  Attributes attributes;
  for (std::size_t equals = body.find("=\""); equals != std::string_view::npos; equals = body.find("=\"")) {
    const std::size_t nameStart = body.find_last_of(' ', equals) + 1;
    const std::size_t valueEnd = body.find('"', equals + 2);
    std::string value(body.substr(equals + 2, valueEnd - equals - 2));
    ReplaceAll(value, "&lt;", "<");
    ReplaceAll(value, "&gt;", ">");
    ReplaceAll(value, "&quot;", "\"");
    ReplaceAll(value, "&amp;", "&");
    attributes[std::string(body.substr(nameStart, equals - nameStart))] = value;
    body.remove_prefix(valueEnd + 1);
  }
  return attributes;
}

// The attributes of every element ELEMENT in `xml`, each with the Id of
// the Component element that holds it as "(component)".
std::vector<Attributes> Elements(const std::string& xml, const std::string& element) {
  std::vector<Attributes> found;
  std::string component;
  for (std::size_t open = xml.find('<'); open != std::string::npos; open = xml.find('<', open + 1)) {
    const std::size_t nameEnd = xml.find_first_of(" />", open + 1);
    const std::string name = xml.substr(open + 1, nameEnd - open - 1);
    if (name != element && name != "Component") {
      continue;
    }
    Attributes attributes = AttributesOf(std::string_view(xml).substr(nameEnd, xml.find('>', nameEnd) - nameEnd));
    if (name == "Component") {
      component = attributes["Id"];
      continue;
    }
    attributes["(component)"] = component;
    found.push_back(attributes);
  }
  return found;
}

// A registry row as KEY|NAME|VALUE.
using Rows = std::vector<std::string>;

// The rows that registering writes, $MODULE, $FOLDER and $SYSKIND given;
// without the libraries' HELPDIR rows when `helpdir` is false.
Rows RegisteredRows(const std::string& module, const std::string& folder, const std::string& syskind, bool helpdir) {
  Rows rows;
  auto add = [&](const RegistryEntry& entry) {
    std::string row = Narrow(entry.key) + "|" + Narrow(entry.name) + "|" + Narrow(entry.value);
    ReplaceAll(row, "$MODULE", module);
    ReplaceAll(row, "$FOLDER", folder);
    ReplaceAll(row, "$SYSKIND", syskind);
    const std::string key = Narrow(entry.key);
    const bool isHelpdir = key.starts_with("TypeLib\\") && key.ends_with("\\HELPDIR");
    if (helpdir || !isHelpdir) {
      rows.push_back(row);
    }
  };
  std::for_each(std::begin(kClassEntries), std::end(kClassEntries), add);
  std::for_each(std::begin(kLibraryEntries), std::end(kLibraryEntries), add);
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The installer's rows of component `id`.
Rows InstallerRows(const std::vector<Attributes>& values, const std::string& id) {
  Rows rows;
  for (const Attributes& value : values) {
    if (value.at("(component)") != id) {
      continue;
    }
    EXPECT_EQ(value.at("Root"), "HKCR") << value.at("Key");
    EXPECT_EQ(value.at("Type"), "string") << value.at("Key");
    rows.push_back(value.at("Key") + "|" + (value.contains("Name") ? value.at("Name") : "") + "|" + value.at("Value"));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// What `written` leaves out of `registered` and what it adds, one row a
// line; empty when the two hold the same rows.
std::string Difference(const Rows& written, const Rows& registered) {
  Rows missing;
  Rows extra;
  std::set_difference(registered.begin(), registered.end(), written.begin(), written.end(),
                      std::back_inserter(missing));
  std::set_difference(written.begin(), written.end(), registered.begin(), registered.end(), std::back_inserter(extra));
  std::string text;
  for (const std::string& row : missing) {
    text += "missing " + row + "\n";
  }
  for (const std::string& row : extra) {
    text += "extra " + row + "\n";
  }
  return text;
}

std::vector<std::string> ComponentsWithRows(const std::vector<Attributes>& values) {
  std::vector<std::string> ids;
  for (const Attributes& value : values) {
    if (std::find(ids.begin(), ids.end(), value.at("(component)")) == ids.end()) {
      ids.push_back(value.at("(component)"));
    }
  }
  return ids;
}

TEST(InstallerDescription, TheX86ModuleCarriesEveryRowThatRegisteringWrites) {
  const std::vector<Attributes> values =
      Elements(ScriptOutput("installer-wxs.sh", "x86 source LICENSE CorvantaMD5.dll"), "RegistryValue");
  EXPECT_EQ(ComponentsWithRows(values), std::vector<std::string>{"Module32"});
  EXPECT_EQ(Difference(InstallerRows(values, "Module32"),
                       RegisteredRows("[#Module32.dll]", "[ProgramFilesFolder]CorvantaMD5", "win32", true)),
            "");
}

// Both modules, each in its own view; the libraries' one HELPDIR names the
// 64-bit module's folder.
TEST(InstallerDescription, TheX64ModulesCarryEveryRowThatRegisteringWrites) {
  const std::vector<Attributes> values = Elements(
      ScriptOutput("installer-wxs.sh", "x64 source LICENSE CorvantaMD5.dll CorvantaMD5-64.dll"), "RegistryValue");
  EXPECT_EQ(ComponentsWithRows(values), (std::vector<std::string>{"Module32", "Module64"}));
  EXPECT_EQ(Difference(InstallerRows(values, "Module32"),
                       RegisteredRows("[#Module32.dll]", "[ProgramFilesFolder]CorvantaMD5", "win32", false)),
            "");
  EXPECT_EQ(Difference(InstallerRows(values, "Module64"),
                       RegisteredRows("[#Module64.dll]", "[ProgramFiles64Folder]CorvantaMD5", "win64", true)),
            "");
}

// The value of the row KEY|NAME that registering writes; empty when none.
std::string RegisteredValue(const std::string& key, const std::string& name) {
  for (const auto& entries :
       {std::span<const RegistryEntry>(kClassEntries), std::span<const RegistryEntry>(kLibraryEntries)}) {
    for (const RegistryEntry& entry : entries) {
      if (Narrow(entry.key) == key && Narrow(entry.name) == name) {
        return Narrow(entry.value);
      }
    }
  }
  return {};
}

using Records = std::vector<Attributes>;

Records Sorted(Records records) {
  std::sort(records.begin(), records.end());
  return records;
}

// The manifest's elements ELEMENT, each with only the attributes named.
Records ManifestRecords(const std::string& manifest, const std::string& element,
                        const std::vector<std::string>& names) {
  Records records;
  for (const Attributes& found : Elements(manifest, element)) {
    Attributes record;
    for (const std::string& name : names) {
      if (found.contains(name)) {
        record[name] = found.at(name);
      }
    }
    records.push_back(record);
  }
  return Sorted(records);
}

// Every class by CLSID and ProgID, every library and every interface, for
// both processor architectures.
TEST(AssemblyManifest, DescribesEveryClassLibraryAndInterfaceAsRegisteringDoes) {
  Records classes;
  for (const RegisteredClass& registered : kRegisteredClasses) {
    const std::string clsid = GuidText(*registered.clsid);
    classes.push_back({{"clsid", clsid},
                       {"progid", Narrow(registered.progId)},
                       {"threadingModel", RegisteredValue("CLSID\\" + clsid + "\\InprocServer32", "ThreadingModel")},
                       {"tlbid", GuidText(*kRegisteredLibraries[registered.library].libid)}});
    EXPECT_EQ(RegisteredValue(Narrow(registered.progId) + "\\CLSID", ""), clsid);
  }
  Records libraries;
  for (const RegisteredLibrary& library : kRegisteredLibraries) {
    Attributes record{{"tlbid", GuidText(*library.libid)}, {"version", Narrow(library.version)}};
    if (library.resource != 1) {
      record["resourceid"] = std::to_string(library.resource);
    }
    libraries.push_back(record);
  }
  Records interfaces;
  for (const IID* registered : kRegisteredInterfaces) {
    const std::string key = "Interface\\" + GuidText(*registered);
    interfaces.push_back({{"name", RegisteredValue(key, "")},
                          {"iid", GuidText(*registered)},
                          {"proxyStubClsid32", RegisteredValue(key + "\\ProxyStubClsid32", "")},
                          {"tlbid", RegisteredValue(key + "\\TypeLib", "")}});
  }

  for (const std::string architecture : {"x86", "amd64"}) {
    SCOPED_TRACE(architecture);
    const std::string manifest = ScriptOutput("assembly-manifest.sh", architecture);
    EXPECT_EQ(ManifestRecords(manifest, "comClass", {"clsid", "progid", "threadingModel", "tlbid"}), Sorted(classes));
    EXPECT_EQ(ManifestRecords(manifest, "typelib", {"tlbid", "version", "resourceid"}), Sorted(libraries));
    EXPECT_EQ(ManifestRecords(manifest, "comInterfaceExternalProxyStub", {"name", "iid", "proxyStubClsid32", "tlbid"}),
              Sorted(interfaces));
  }
}

}  // namespace
}  // namespace corvanta::testing
