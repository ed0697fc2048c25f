# The component's GUIDs as the rest of the build needs them, read from
# component/identifiers.h, the one place that writes them:
#
# - the configure step fails when CorvantaMD5.idl, the source of the type
#   library, names a different library, interface or class;
# - ${CORVANTA_GENERATED_DIR}/corvanta_guids.h gives them to C programs,
#   to the resource compiler and to tests, as initialisers, registry texts
#   and the 16-bit words of the module's _IID_MD5 resource record.

set(corvanta_identifiers_header ${PROJECT_SOURCE_DIR}/component/identifiers.h)
set(corvanta_idl_file ${PROJECT_SOURCE_DIR}/component/CorvantaMD5.idl)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${corvanta_identifiers_header} ${corvanta_idl_file})

file(READ ${corvanta_identifiers_header} corvanta_identifiers_text)
string(REPLACE "\n" " " corvanta_identifiers_text "${corvanta_identifiers_text}")
file(READ ${corvanta_idl_file} corvanta_idl_text)
string(REPLACE "\n" " " corvanta_idl_text "${corvanta_idl_text}")

# Pads the hexadecimal digits `digits` (no 0x) with zeros to `width`, in capitals.
function(corvanta_hex_digits digits width out)
  string(TOUPPER "${digits}" digits)
  string(LENGTH "${digits}" length)
  while(length LESS width)
    string(PREPEND digits "0")
    math(EXPR length "${length} + 1")
  endwhile()
  set(${out} "${digits}" PARENT_SCOPE)
endfunction()

# corvanta_guid(NAME PREFIX): the constant NAME of identifiers.h as
# PREFIX_TEXT (XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX), PREFIX_INITIALISER
# and PREFIX_RESOURCE_WORDS.
function(corvanta_guid name prefix)
  if(NOT corvanta_identifiers_text MATCHES "constexpr (GUID|IID|CLSID) ${name} = ({[^;]*});")
    message(FATAL_ERROR "component/identifiers.h defines no GUID ${name}")
  endif()
  string(REGEX REPLACE "{ +" "{" initialiser "${CMAKE_MATCH_2}")
  string(REGEX REPLACE " +" " " initialiser "${initialiser}")
  string(REGEX REPLACE "[{} ]" "" fields "${initialiser}")
  string(REPLACE "," ";" fields "${fields}")
  list(LENGTH fields count)
  if(NOT count EQUAL 11)
    message(FATAL_ERROR "component/identifiers.h: ${name} has ${count} fields, not 11")
  endif()
  set(digits "")
  set(widths 8 4 4 2 2 2 2 2 2 2 2)
  foreach(i RANGE 10)
    list(GET fields ${i} field)
    list(GET widths ${i} width)
    string(REGEX REPLACE "^0[xX]" "" field "${field}")
    corvanta_hex_digits("${field}" ${width} field)
    list(APPEND digits "${field}")
  endforeach()
  list(GET digits 0 d1)
  list(GET digits 1 d2)
  list(GET digits 2 d3)
  list(SUBLIST digits 3 2 d4)
  list(SUBLIST digits 5 6 d5)
  string(JOIN "" d4 ${d4})
  string(JOIN "" d5 ${d5})
  set(${prefix}_TEXT "${d1}-${d2}-${d3}-${d4}-${d5}" PARENT_SCOPE)
  set(${prefix}_INITIALISER "${initialiser}" PARENT_SCOPE)
  # The record's words: Data1 as a 32-bit number, Data2 and Data3, then the
  # eight bytes of Data4 as four little-endian 16-bit words.
  set(words "0x${d1}L, 0x${d2}, 0x${d3}")
  foreach(i 3 5 7 9)
    math(EXPR j "${i} + 1")
    list(GET digits ${i} low)
    list(GET digits ${j} high)
    string(APPEND words ", 0x${high}${low}")
  endforeach()
  set(${prefix}_RESOURCE_WORDS "${words}" PARENT_SCOPE)
endfunction()

corvanta_guid(LIBID_CorvantaMD5 CORVANTA_LIBID)
corvanta_guid(IID__MD5 CORVANTA_IID_MD5)
corvanta_guid(CLSID_MD5 CORVANTA_CLSID_MD5)

# corvanta_check_idl(DECLARATION TEXT): the uuid attribute that stands last
# before DECLARATION in the IDL must be TEXT.
function(corvanta_check_idl declaration text)
  string(FIND "${corvanta_idl_text}" "${declaration}" at)
  if(at LESS 0)
    message(FATAL_ERROR "CorvantaMD5.idl declares no '${declaration}'")
  endif()
  string(SUBSTRING "${corvanta_idl_text}" 0 ${at} before)
  string(FIND "${before}" "uuid(" uuid REVERSE)
  math(EXPR uuid "${uuid} + 5")
  string(SUBSTRING "${before}" ${uuid} 36 found)
  string(TOUPPER "${found}" found)
  if(NOT found STREQUAL text)
    message(FATAL_ERROR "CorvantaMD5.idl gives '${declaration}' the uuid ${found}; component/identifiers.h says ${text}")
  endif()
endfunction()

corvanta_check_idl("library CorvantaMD5" ${CORVANTA_LIBID_TEXT})
corvanta_check_idl("interface _MD5 : IDispatch" ${CORVANTA_IID_MD5_TEXT})
corvanta_check_idl("coclass MD5" ${CORVANTA_CLSID_MD5_TEXT})

set(CORVANTA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${CORVANTA_GENERATED_DIR}/corvanta_guids.h CONTENT [[
/* Made by cmake/identifiers.cmake from component/identifiers.h. */
#ifndef CORVANTA_GUIDS_H
#define CORVANTA_GUIDS_H

#define CORVANTA_LIBID_TEXT "@CORVANTA_LIBID_TEXT@"
#define CORVANTA_IID_MD5_TEXT "@CORVANTA_IID_MD5_TEXT@"
#define CORVANTA_CLSID_MD5_TEXT "@CORVANTA_CLSID_MD5_TEXT@"

#define CORVANTA_LIBID_INITIALISER @CORVANTA_LIBID_INITIALISER@
#define CORVANTA_IID_MD5_INITIALISER @CORVANTA_IID_MD5_INITIALISER@
#define CORVANTA_CLSID_MD5_INITIALISER @CORVANTA_CLSID_MD5_INITIALISER@

#define CORVANTA_IID_MD5_RESOURCE_WORDS @CORVANTA_IID_MD5_RESOURCE_WORDS@

#endif
]] @ONLY)

# Programs and resources that include corvanta_guids.h link this.
add_library(corvanta_guids INTERFACE)
target_include_directories(corvanta_guids INTERFACE ${CORVANTA_GENERATED_DIR})
