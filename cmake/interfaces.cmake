# SPDX-License-Identifier: MIT
# The C++ side of each interface, made from the IDL that describes it:
# corvanta_interfaces(DIRECTORY IDL...) reads every `interface NAME : BASE
# { ... };` of the IDL files, in order (a base comes before the interfaces
# that derive from it, in the same file or an earlier one), and writes into
# DIRECTORY, for each interface of the last IDL file, STEM being that
# file's name without .idl:
#
# - into STEM_interfaces.h, its declaration `struct NAME : BASE`, with one
#   pure virtual function a member, in the IDL's order (a property's get
#   before its put), so that a class that lacks a member's body is abstract
#   and the compiler names the member; and corvanta::InterfaceOf<NAME>: the
#   IID that the IDL gives it and the chain of IIDs up to IDispatch;
# - into STEM_rows.h, corvanta::RowsOf<NAME>::Rows<Object>, the rows of its
#   member table (component/member_table.h), its bases' members first, each
#   row calling the member on an object of the class Object.
#
# The headers are written when the build is configured, and the build
# configures again whenever an IDL file or this script changes. The IDL's
# parameter types are those that dispatch binds: [in] BSTR, VARIANT and
# VARIANT_BOOL; [in, out] BSTR*, long* and SAFEARRAY(unsigned char)*; and
# results of BSTR, long, VARIANT_BOOL, double and VARIANT. Any other stops
# the configure step, naming the member.

set(corvanta_interfaces_script ${CMAKE_CURRENT_LIST_FILE})

# The C++ type, the value type, the argument and the result place of one
# IDL parameter type, as [in] (by value), [in, out] (a pointer) or
# [out, retval].
function(corvanta_parameter_shape where idl_type direction)
  set(type "")
  if(direction STREQUAL "in")
    if(idl_type STREQUAL "BSTR")
      set(type BSTR)
      set(value Text)
      set(argument "*a[@]->Text()")
    elseif(idl_type STREQUAL "VARIANT")
      set(type VARIANT)
      set(value Variant)
      set(argument "*a[@]->Variant()")
    elseif(idl_type STREQUAL "VARIANT_BOOL")
      set(type VARIANT_BOOL)
      set(value Boolean)
      set(argument "a[@]->Boolean()")
    endif()
  elseif(direction STREQUAL "in, out")
    if(idl_type STREQUAL "BSTR*")
      set(type "BSTR*")
      set(value Text)
      set(argument "a[@]->Text()")
    elseif(idl_type STREQUAL "long*")
      set(type "LONG*")
      set(value Long)
      set(argument "a[@]->Long()")
    elseif(idl_type STREQUAL "SAFEARRAY(unsigned char)*")
      set(type "SAFEARRAY**")
      set(value ByteArray)
      set(argument "a[@]->Array()")
    endif()
  elseif(direction STREQUAL "out, retval")
    set(results "BSTR*|BSTR*|Text|&r.text" "long*|LONG*|Long|&r.number" "VARIANT_BOOL*|VARIANT_BOOL*|Boolean|&r.boolean"
                "double*|double*|Double|&r.real" "VARIANT*|VARIANT*|Variant|&r.variant")
    foreach(result IN LISTS results)
      string(REPLACE "|" ";" fields "${result}")
      list(GET fields 0 name)
      if(idl_type STREQUAL name)
        list(GET fields 1 type)
        list(GET fields 2 value)
        list(GET fields 3 argument)
      endif()
    endforeach()
  endif()
  if(type STREQUAL "")
    message(FATAL_ERROR "${where}: no C++ shape for a [${direction}] parameter of type ${idl_type}")
  endif()
  set(shape_type "${type}" PARENT_SCOPE)
  set(shape_value ${value} PARENT_SCOPE)
  set(shape_argument "${argument}" PARENT_SCOPE)
endfunction()

# Reads the members of every interface of IDL into variables of the
# caller's scope: interfaces_of_<file> and, for each interface NAME,
# NAME_base, NAME_iid, NAME_idl (its file), NAME_declarations,
# NAME_parameters and NAME_rows (C++ text of its own members), NAME_own
# (how many members it adds) and NAME_count (its own and its bases'): its
# members take the slots from 7 + its bases' count on.
macro(corvanta_read_interfaces idl)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${idl})
  file(STRINGS ${idl} idl_lines)
  set(idl_text "")
  foreach(idl_line IN LISTS idl_lines)
    string(REGEX REPLACE "//.*$" "" idl_line "${idl_line}")
    string(APPEND idl_text " ${idl_line}")
  endforeach()
  # A CMake list splits at semicolons: the IDL's statements end in "|" here.
  string(REPLACE ";" "|" idl_text "${idl_text}")
  # Each piece, up to a closing brace, holds at most one interface's body.
  # A CMake list keeps a semicolon between square brackets inside its
  # element, so the brackets stand as < and > while it is split.
  string(REPLACE "[" "<" idl_pieces "${idl_text}")
  string(REPLACE "]" ">" idl_pieces "${idl_pieces}")
  string(REPLACE "}" "};" idl_pieces "${idl_pieces}")
  set(idl_interfaces "")
  foreach(idl_piece IN LISTS idl_pieces)
    if(idl_piece MATCHES "uuid\\([0-9A-Fa-f-]+\\)[^>]*>[ ]*interface [A-Za-z0-9_]+ : [A-Za-z0-9_]+ {[^}]*}$")
      list(APPEND idl_interfaces "${CMAKE_MATCH_0}")
    endif()
  endforeach()
  get_filename_component(idl_name ${idl} NAME)
  set(interfaces_of_${idl_name} "")
  foreach(idl_interface IN LISTS idl_interfaces)
    string(REPLACE "<" "[" idl_interface "${idl_interface}")
    string(REPLACE ">" "]" idl_interface "${idl_interface}")
    string(REGEX MATCH "^uuid\\(([0-9A-Fa-f-]+)\\).*interface ([A-Za-z0-9_]+) : ([A-Za-z0-9_]+) {(.*)}$" matched
                 "${idl_interface}")
    set(iid ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    set(base ${CMAKE_MATCH_3})
    set(body "${CMAKE_MATCH_4}")
    list(APPEND interfaces_of_${idl_name} ${name})
    if(NOT base STREQUAL "IDispatch" AND NOT DEFINED ${base}_count)
      message(FATAL_ERROR "${idl_name}: interface ${name} derives from ${base}, which no IDL before it describes")
    endif()
    set(${name}_base ${base})
    set(${name}_iid ${iid})
    set(${name}_declarations "")
    set(${name}_rows "")
    set(${name}_parameters "")
    set(${name}_own 0)
    set(${name}_idl ${idl_name})
    set(${name}_count 0)
    if(NOT base STREQUAL "IDispatch")
      set(${name}_count ${${base}_count})
    endif()
    string(REGEX MATCHALL "[^|]+[|]" statements "${body}")
    foreach(statement IN LISTS statements)
      string(STRIP "${statement}" statement)
      if(statement STREQUAL "|")
        continue()
      endif()
      if(NOT statement MATCHES "^\\[([A-Za-z0-9(), ]+)\\] *HRESULT +([A-Za-z0-9_]+) *\\((.*)\\) *[|]$")
        message(FATAL_ERROR "${idl_name}: unreadable member of ${name}: ${statement}")
      endif()
      set(attributes "${CMAKE_MATCH_1}")
      set(member ${CMAKE_MATCH_2})
      set(parameter_text "${CMAKE_MATCH_3}")
      set(where "${idl_name}: ${name}.${member}")
      if(NOT attributes MATCHES "id\\(([0-9A-Fa-fx]+)\\)")
        message(FATAL_ERROR "${where} has no id")
      endif()
      set(dispid ${CMAKE_MATCH_1})
      set(kind Method)
      set(function ${member})
      set(trace ${member})
      if(attributes MATCHES "propget")
        set(kind PropertyGet)
        set(function get_${member})
      elseif(attributes MATCHES "propput")
        set(kind PropertyPut)
        set(function put_${member})
      endif()
      string(REGEX MATCHALL "\\[[^]]+\\][^],[]+" parameters "${parameter_text}")
      set(cpp_parameters "")
      set(infos "")
      set(arguments "")
      set(result None)
      set(index 0)
      foreach(parameter IN LISTS parameters)
        string(REGEX MATCH "^\\[([^]]+)\\](.*)$" matched "${parameter}")
        set(parameter_attributes "${CMAKE_MATCH_1}")
        string(STRIP "${CMAKE_MATCH_2}" declared)
        set(parameter_name "")
        if(declared MATCHES "^(.*[ *])([A-Za-z_][A-Za-z0-9_]*)$")
          string(STRIP "${CMAKE_MATCH_1}" parameter_type)
          set(parameter_name ${CMAKE_MATCH_2})
        else()
          set(parameter_type "${declared}")
        endif()
        string(REPLACE " *" "*" parameter_type "${parameter_type}")
        if(parameter_attributes MATCHES "retval")
          set(direction "out, retval")
        elseif(parameter_attributes MATCHES "in, out")
          set(direction "in, out")
        else()
          set(direction "in")
        endif()
        corvanta_parameter_shape("${where}" "${parameter_type}" "${direction}")
        if(direction STREQUAL "out, retval")
          list(APPEND cpp_parameters "${shape_type} result")
          list(APPEND arguments "${shape_argument}")
          set(result ${shape_value})
          continue()
        endif()
        if(parameter_name STREQUAL "")
          message(FATAL_ERROR "${where}: a parameter without a name")
        endif()
        list(APPEND cpp_parameters "${shape_type} ${parameter_name}")
        string(REPLACE "@" "${index}" argument "${shape_argument}")
        list(APPEND arguments "${argument}")
        set(default "")
        if(parameter_attributes MATCHES "defaultvalue\\(\"([^\"]*)\"\\)")
          set(default ", OLESTR(\"${CMAKE_MATCH_1}\")")
        endif()
        list(APPEND infos "{\"${parameter_name}\", ValueType::${shape_value}${default}}")
        math(EXPR index "${index} + 1")
      endforeach()
      math(EXPR member_slot "7 + ${${name}_count}")
      math(EXPR ${name}_count "${${name}_count} + 1")
      math(EXPR ${name}_own "${${name}_own} + 1")
      string(JOIN ", " cpp_parameters ${cpp_parameters})
      string(APPEND ${name}_declarations
             "  virtual HRESULT STDMETHODCALLTYPE ${function}(${cpp_parameters}) = 0;  // slot ${member_slot}\n")
      list(LENGTH infos info_count)
      if(info_count EQUAL 0)
        set(info_text "std::span<const ParameterInfo>()")
      else()
        string(JOIN ", " info_text ${infos})
        string(APPEND ${name}_parameters "  static constexpr ParameterInfo kParameters_${function}[] = {${info_text}};\n")
        set(info_text "kParameters_${function}")
      endif()
      # A call names only the arguments and the result that it uses.
      set(a "const BoundArguments& a")
      if(index EQUAL 0)
        set(a "const BoundArguments&")
      endif()
      set(r "CallResult& r")
      if(result STREQUAL "None")
        set(r "CallResult&")
      endif()
      string(JOIN ", " arguments ${arguments})
      string(APPEND ${name}_rows
             "      {\"${member}\", ${dispid}, ${member_slot}, MemberKind::${kind}, ${info_text}, ValueType::${result}, false,\n"
             "       [](IDispatch& o, ${a}, ${r}) {\n"
             "         return static_cast<Object&>(o).${function}(${arguments});\n"
             "       }},\n")
    endforeach()
  endforeach()
endmacro()

function(corvanta_interfaces output_dir)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${corvanta_interfaces_script})
  foreach(idl IN LISTS ARGN)
    corvanta_read_interfaces(${idl})
  endforeach()
  list(GET ARGN -1 last)
  get_filename_component(last_name ${last} NAME)
  set(names ${interfaces_of_${last_name}})
  get_filename_component(stem ${last} NAME_WE)
  set(text "// Made by cmake/interfaces.cmake from ${last_name}; do not edit.\n#pragma once\n\n")
  string(APPEND text "#include \"component/platform/interface_of.h\"\n")
  set(rows_text "// Made by cmake/interfaces.cmake from ${last_name}; do not edit.\n#pragma once\n\n")
  string(APPEND rows_text "#include \"${stem}_interfaces.h\"\n#include \"component/interface_rows.h\"\n")
  set(included "")
  foreach(name IN LISTS names)
    set(base ${${name}_base})
    if(NOT base STREQUAL "IDispatch" AND NOT base IN_LIST names)
      get_filename_component(base_stem ${${base}_idl} NAME_WE)
      if(NOT base_stem IN_LIST included)
        list(APPEND included ${base_stem})
        string(APPEND text "#include \"${base_stem}_interfaces.h\"\n")
        string(APPEND rows_text "#include \"${base_stem}_rows.h\"\n")
      endif()
    endif()
  endforeach()
  foreach(name IN LISTS names)
    set(base ${${name}_base})
    set(base_declaration ${base})
    set(rows "std::array<MemberInfo, ${${name}_own}>{{\n${${name}_rows}  }}")
    set(chain "&kIid")
    set(link ${name})
    while(NOT ${link}_base STREQUAL "IDispatch")
      set(link ${${link}_base})
      string(APPEND chain ", &InterfaceOf<${link}>::kIid")
    endwhile()
    string(APPEND chain ", &IID_IDispatch")
    if(base STREQUAL "IDispatch")
      set(base_declaration "corvanta::InterfaceBase<IDispatch>")
    else()
      set(rows "JoinRows(RowsOf<${base}>::Rows<Object>, ${rows})")
    endif()
    # corvanta_guid comes from identifiers.cmake.
    corvanta_guid("{${${name}_iid}}" iid)
    set(initialiser "${iid_INITIALISER}")
    string(APPEND text "
// The interface ${name} : ${base}, from slot 7 on the members of each
// interface of its chain in the IDL's order, a property's get before its
// put. A parameter passes as the IDL declares it: [in] by value, [in, out]
// as a pointer; a result is the last parameter, a pointer to its place.
struct ${name} : ${base_declaration} {
${${name}_declarations}
 protected:
  ${name}() = default;
  ${name}(const ${name}&) = default;
  ${name}& operator=(const ${name}&) = default;
  ~${name}() = default;
};

namespace corvanta {

template <>
struct InterfaceOf<${name}> {
  static constexpr IID kIid = ${initialiser};
  // ${name} and every interface it derives from, IUnknown apart.
  static constexpr const IID* kChain[] = {${chain}};
};

}  // namespace corvanta
")
    string(APPEND rows_text "
namespace corvanta {

template <>
struct RowsOf<${name}> {
${${name}_parameters}
  // The rows of the member table of ${name} for the class Object, in slot
  // order, each calling its member on the object.
  template <typename Object>
  static constexpr auto Rows = ${rows};
  static_assert(FitsTheBoundArguments(Rows<${name}>),
                \"a member has more parameters than dispatch binds: raise kMostParameters\");
};

}  // namespace corvanta
")
  endforeach()
  file(CONFIGURE OUTPUT ${output_dir}/${stem}_interfaces.h CONTENT "${text}" @ONLY)
  file(CONFIGURE OUTPUT ${output_dir}/${stem}_rows.h CONTENT "${rows_text}" @ONLY)
endfunction()
