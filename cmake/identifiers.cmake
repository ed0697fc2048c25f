# SPDX-License-Identifier: MIT
# The component's identifiers and registry entries as the build needs them,
# read from component/registration.txt, the one place that describes them:
#
# - ${CORVANTA_GENERATED_DIR}/corvanta_registration.h gives them to C++:
#   each library's, interface's and class's GUID and names as constants,
#   and the entries that registering writes as tables (with $MODULE,
#   $FOLDER and $SYSKIND left for the registering module to fill in);
# - ${CORVANTA_GENERATED_DIR}/corvanta_guids.h gives every library's,
#   interface's and class's to C programs, to the resource compiler and to
#   tests, as initialisers, registry texts and, for an interface, the 16-bit
#   words of a resource record such as the module's _IID_MD5;
# - the configure step fails when the IDL of a library (component/NAME.idl
#   for the library NAME, the source of its type library) gives the
#   library, an interface it describes or a class another GUID.
#
# Every target of the project finds the generated headers on its include
# path.

set(corvanta_registration_file ${PROJECT_SOURCE_DIR}/component/registration.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${corvanta_registration_file})

# corvanta_guid(TEXT PREFIX): the GUID {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
# as PREFIX_TEXT (without braces), PREFIX_INITIALISER and
# PREFIX_RESOURCE_WORDS.
function(corvanta_guid text prefix)
  string(TOUPPER "${text}" text)
  # CMake's expressions have no counted repetition.
  set(h "[0-9A-F]")
  if(NOT text MATCHES "^{(${h}${h}${h}${h}${h}${h}${h}${h})-(${h}${h}${h}${h})-(${h}${h}${h}${h})-(${h}${h})(${h}${h})-(${h}${h}${h}${h}${h}${h}${h}${h}${h}${h}${h}${h})}$")
    message(FATAL_ERROR "component/registration.txt: '${text}' is not a GUID")
  endif()
  set(d1 ${CMAKE_MATCH_1})
  set(d2 ${CMAKE_MATCH_2})
  set(d3 ${CMAKE_MATCH_3})
  set(bytes ${CMAKE_MATCH_4} ${CMAKE_MATCH_5})
  foreach(i RANGE 0 10 2)
    string(SUBSTRING "${CMAKE_MATCH_6}" ${i} 2 byte)
    list(APPEND bytes ${byte})
  endforeach()
  list(TRANSFORM bytes PREPEND "0x" OUTPUT_VARIABLE hex_bytes)
  string(JOIN ", " data4 ${hex_bytes})
  set(${prefix}_TEXT "${d1}-${d2}-${d3}-${CMAKE_MATCH_4}${CMAKE_MATCH_5}-${CMAKE_MATCH_6}" PARENT_SCOPE)
  set(${prefix}_INITIALISER "{0x${d1}, 0x${d2}, 0x${d3}, {${data4}}}" PARENT_SCOPE)
  # The record's words: Data1 as a 32-bit number, Data2 and Data3, then the
  # eight bytes of Data4 as four little-endian 16-bit words.
  set(words "0x${d1}L, 0x${d2}, 0x${d3}")
  foreach(i 0 2 4 6)
    math(EXPR j "${i} + 1")
    list(GET bytes ${i} low)
    list(GET bytes ${j} high)
    string(APPEND words ", 0x${high}${low}")
  endforeach()
  set(${prefix}_RESOURCE_WORDS "${words}" PARENT_SCOPE)
endfunction()

# corvanta_check_idl(LIBRARY DECLARATION TEXT): the uuid attribute that
# stands last before DECLARATION in the IDL of LIBRARY must be TEXT.
function(corvanta_check_idl library declaration text)
  set(idl_file ${PROJECT_SOURCE_DIR}/component/${library}.idl)
  if(NOT EXISTS ${idl_file})
    message(FATAL_ERROR "component/registration.txt names the library ${library}, which has no component/${library}.idl")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${idl_file})
  file(READ ${idl_file} idl_text)
  string(REPLACE "\n" " " idl_text "${idl_text}")
  string(FIND "${idl_text}" "${declaration}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${library}.idl declares no '${declaration}'")
  endif()
  string(SUBSTRING "${idl_text}" 0 ${at} before)
  string(FIND "${before}" "uuid(" uuid REVERSE)
  math(EXPR uuid "${uuid} + 5")
  string(SUBSTRING "${before}" ${uuid} 36 found)
  string(TOUPPER "${found}" found)
  if(NOT found STREQUAL text)
    message(FATAL_ERROR "${library}.idl gives '${declaration}' the uuid ${found}; component/registration.txt says ${text}")
  endif()
endfunction()

# C++ text of a registry text: backslashes doubled, in OLESTR().
function(corvanta_olestr text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  set(${out} "OLESTR(\"${text}\")" PARENT_SCOPE)
endfunction()

# The lines of the description, without comments and blank lines.
file(STRINGS ${corvanta_registration_file} corvanta_lines REGEX "^[a-z]")
set(corvanta_libraries "")
set(corvanta_interfaces "")
set(corvanta_classes "")
foreach(line IN LISTS corvanta_lines)
  if(line MATCHES "^library ([A-Za-z0-9_]+) ({[^ ]+}) ([0-9]+)\\.([0-9]+) ([0-9]+)$")
    list(APPEND corvanta_libraries ${CMAKE_MATCH_1})
    set(library_${CMAKE_MATCH_1}_libid ${CMAKE_MATCH_2})
    set(library_${CMAKE_MATCH_1}_major ${CMAKE_MATCH_3})
    set(library_${CMAKE_MATCH_1}_minor ${CMAKE_MATCH_4})
    set(library_${CMAKE_MATCH_1}_version ${CMAKE_MATCH_3}.${CMAKE_MATCH_4})
    set(library_${CMAKE_MATCH_1}_resource ${CMAKE_MATCH_5})
  elseif(line MATCHES "^interface ([A-Za-z0-9_]+) ({[^ ]+}) ([A-Za-z0-9_]+)$")
    list(APPEND corvanta_interfaces ${CMAKE_MATCH_1})
    set(interface_${CMAKE_MATCH_1}_iid ${CMAKE_MATCH_2})
    set(interface_${CMAKE_MATCH_1}_library ${CMAKE_MATCH_3})
  elseif(line MATCHES "^class ([A-Za-z0-9_]+) ([A-Za-z0-9_.]+) ({[^ ]+}) ([A-Za-z]+) ([A-Za-z0-9_]+)$")
    list(APPEND corvanta_classes ${CMAKE_MATCH_1})
    set(class_${CMAKE_MATCH_1}_progid ${CMAKE_MATCH_2})
    set(class_${CMAKE_MATCH_1}_clsid ${CMAKE_MATCH_3})
    set(class_${CMAKE_MATCH_1}_threading ${CMAKE_MATCH_4})
    set(class_${CMAKE_MATCH_1}_interface ${CMAKE_MATCH_5})
  elseif(line MATCHES "^marshaller ({[^ ]+})$")
    set(corvanta_marshaller ${CMAKE_MATCH_1})
  elseif(line MATCHES "^entry (class|library|interface) ([^|]+)\\|([^|]*)\\|(.*)$")
    list(APPEND corvanta_${CMAKE_MATCH_1}_entries "${CMAKE_MATCH_2}|${CMAKE_MATCH_3}|${CMAKE_MATCH_4}")
  else()
    message(FATAL_ERROR "component/registration.txt: unreadable line '${line}'")
  endif()
endforeach()

# corvanta_expand(TEXT OUT NAME VALUE...): TEXT with each $NAME replaced.
function(corvanta_expand text out)
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET pairs ${i} name)
    list(GET pairs ${j} value)
    string(REPLACE "$${name}" "${value}" text "${text}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# corvanta_entries(KIND OUT NAME VALUE...): the C++ rows of KIND's entries
# for one class, library or interface.
function(corvanta_entries kind out)
  set(rows "")
  foreach(entry IN LISTS corvanta_${kind}_entries)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 key)
    list(GET fields 1 name)
    list(GET fields 2 value)
    corvanta_expand("${key}" key ${ARGN})
    corvanta_expand("${value}" value ${ARGN})
    corvanta_olestr("${key}" key)
    corvanta_olestr("${value}" value)
    if(name STREQUAL "")
      set(name nullptr)
    else()
      corvanta_olestr("${name}" name)
    endif()
    string(APPEND rows "    {${key}, ${name}, ${value}},\n")
  endforeach()
  set(${out} "${${out}}${rows}" PARENT_SCOPE)
endfunction()

set(constants "")
set(library_rows "")
set(interface_rows "")
set(class_rows "")
set(class_entries "")
set(library_entries "")
set(interface_entries "")
corvanta_guid(${corvanta_marshaller} marshaller)

foreach(library IN LISTS corvanta_libraries)
  corvanta_guid(${library_${library}_libid} guid)
  corvanta_check_idl(${library} "library ${library}" ${guid_TEXT})
  set(version ${library_${library}_version})
  string(APPEND constants "inline constexpr GUID LIBID_${library} = ${guid_INITIALISER};\n"
         "inline constexpr OLECHAR kLibraryName_${library}[] = OLESTR(\"${library}\");\n"
         "inline constexpr OLECHAR kLibraryVersion_${library}[] = OLESTR(\"${version}\");\n")
  string(APPEND library_rows "    {&LIBID_${library}, kLibraryName_${library}, kLibraryVersion_${library}, "
         "${library_${library}_major}, ${library_${library}_minor}, ${library_${library}_resource}},\n")
  set(library_file "$MODULE")
  if(NOT library_${library}_resource EQUAL 1)
    set(library_file "$MODULE\\${library_${library}_resource}")
  endif()
  corvanta_entries(library library_entries NAME ${library} LIBID "{${guid_TEXT}}" VERSION ${version}
                   LIBRARY_FILE "${library_file}")
endforeach()

foreach(interface IN LISTS corvanta_interfaces)
  set(library ${interface_${interface}_library})
  if(NOT library IN_LIST corvanta_libraries)
    message(FATAL_ERROR "component/registration.txt: interface ${interface} names no library ${library}")
  endif()
  corvanta_guid(${interface_${interface}_iid} guid)
  corvanta_guid(${library_${library}_libid} library_guid)
  # An interface derives from IDispatch or from another interface.
  corvanta_check_idl(${library} "interface ${interface} : " ${guid_TEXT})
  string(APPEND constants "inline constexpr IID IID_${interface} = ${guid_INITIALISER};\n"
         "inline constexpr OLECHAR kInterfaceName_${interface}[] = OLESTR(\"${interface}\");\n")
  string(APPEND interface_rows "    &IID_${interface},\n")
  corvanta_entries(interface interface_entries NAME ${interface} IID "{${guid_TEXT}}" LIBID "{${library_guid_TEXT}}"
                   VERSION ${library_${library}_version} MARSHALLER "{${marshaller_TEXT}}")
endforeach()

foreach(class IN LISTS corvanta_classes)
  set(interface ${class_${class}_interface})
  if(NOT interface IN_LIST corvanta_interfaces)
    message(FATAL_ERROR "component/registration.txt: class ${class} names no interface ${interface}")
  endif()
  set(library ${interface_${interface}_library})
  corvanta_guid(${class_${class}_clsid} guid)
  corvanta_guid(${library_${library}_libid} library_guid)
  corvanta_check_idl(${library} "coclass ${class}" ${guid_TEXT})
  string(APPEND constants "inline constexpr CLSID CLSID_${class} = ${guid_INITIALISER};\n"
         "inline constexpr OLECHAR kProgId_${class}[] = OLESTR(\"${class_${class}_progid}\");\n")
  list(FIND corvanta_libraries ${library} library_index)
  string(APPEND class_rows "    {&CLSID_${class}, kProgId_${class}, &IID_${interface}, ${library_index}},\n")
  corvanta_entries(class class_entries CLSID "{${guid_TEXT}}" PROGID ${class_${class}_progid}
                   THREADING ${class_${class}_threading} LIBID "{${library_guid_TEXT}}" VERSION ${library_${library}_version})
endforeach()

set(CORVANTA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${CORVANTA_GENERATED_DIR}/corvanta_registration.h CONTENT [[
// Made by cmake/identifiers.cmake from component/registration.txt; do not edit.
#pragma once

#include "component/platform/platform.h"

namespace corvanta {

@constants@
// The platform's marshaller for interfaces described by a type library.
inline constexpr CLSID CLSID_AutomationMarshaller = @marshaller_INITIALISER@;

// A type library that the module embeds as its TYPELIB resource `resource`.
struct RegisteredLibrary {
  const GUID* libid;
  const OLECHAR* name;
  const OLECHAR* version;
  unsigned short majorVersion;
  unsigned short minorVersion;
  int resource;
};

// A creatable class, its default interface, and the library (an index
// into kRegisteredLibraries) that describes that interface.
struct RegisteredClass {
  const CLSID* clsid;
  const OLECHAR* progId;
  const IID* interfaceId;
  int library;
};

// A registry entry under HKEY_CLASSES_ROOT: the key, the value's name
// (null for the default value) and the value, where $MODULE, $FOLDER and
// $SYSKIND stand for the registered module's path, its folder, and win32
// or win64.
struct RegistryEntry {
  const OLECHAR* key;
  const OLECHAR* name;
  const OLECHAR* value;
};

inline constexpr RegisteredLibrary kRegisteredLibraries[] = {
@library_rows@};

// Every interface that the libraries describe, each class's default
// interface among them.
inline constexpr const IID* kRegisteredInterfaces[] = {
@interface_rows@};

inline constexpr RegisteredClass kRegisteredClasses[] = {
@class_rows@};

// What registering writes for the classes.
inline constexpr RegistryEntry kClassEntries[] = {
@class_entries@};

// What registering a type library writes (on Windows, the platform's
// RegisterTypeLib) for the libraries and the interfaces they describe.
inline constexpr RegistryEntry kLibraryEntries[] = {
@library_entries@@interface_entries@};

}  // namespace corvanta
]] @ONLY)

# Every library's, interface's and class's, for C programs and the
# resource compiler. The macros are named after what they identify:
# CORVANTA_LIBID_<library without its leading CorvantaMD5>,
# CORVANTA_IID_<interface without a leading _ or I>, CORVANTA_CLSID_<class>,
# each in capitals (CORVANTA_LIBID, CORVANTA_IID_MD5, CORVANTA_CLSID_MD5;
# CORVANTA_LIBID_DIGEST, CORVANTA_IID_DIGEST, CORVANTA_CLSID_DIGEST), with
# _TEXT, _INITIALISER and, for an interface, _RESOURCE_WORDS.
set(c_macros "")
# corvanta_c_macros(PREFIX NAME GUID): the macros PREFIX[_NAME]_... of GUID.
function(corvanta_c_macros prefix name text)
  corvanta_guid(${text} guid)
  string(TOUPPER "${name}" name)
  set(macro ${prefix})
  if(NOT name STREQUAL "")
    set(macro ${prefix}_${name})
  endif()
  set(lines "#define ${macro}_TEXT \"${guid_TEXT}\"\n#define ${macro}_INITIALISER ${guid_INITIALISER}\n")
  if(prefix STREQUAL "CORVANTA_IID")
    string(APPEND lines "#define ${macro}_RESOURCE_WORDS ${guid_RESOURCE_WORDS}\n")
  endif()
  set(c_macros "${c_macros}\n${lines}" PARENT_SCOPE)
endfunction()
foreach(library IN LISTS corvanta_libraries)
  string(REGEX REPLACE "^CorvantaMD5" "" short ${library})
  corvanta_c_macros(CORVANTA_LIBID "${short}" ${library_${library}_libid})
endforeach()
foreach(interface IN LISTS corvanta_interfaces)
  set(short ${interface})
  if(interface MATCHES "^_(.+)$")
    set(short ${CMAKE_MATCH_1})
  elseif(interface MATCHES "^I([A-Z].*)$")
    set(short ${CMAKE_MATCH_1})
  endif()
  corvanta_c_macros(CORVANTA_IID "${short}" ${interface_${interface}_iid})
endforeach()
foreach(class IN LISTS corvanta_classes)
  corvanta_c_macros(CORVANTA_CLSID "${class}" ${class_${class}_clsid})
endforeach()
file(CONFIGURE OUTPUT ${CORVANTA_GENERATED_DIR}/corvanta_guids.h CONTENT [[
/* Made by cmake/identifiers.cmake from component/registration.txt. */
#ifndef CORVANTA_GUIDS_H
#define CORVANTA_GUIDS_H
@c_macros@
#endif
]] @ONLY)

include_directories(${CORVANTA_GENERATED_DIR})
# Programs and resources that include corvanta_guids.h link this.
add_library(corvanta_guids INTERFACE)
target_include_directories(corvanta_guids INTERFACE ${CORVANTA_GENERATED_DIR})
