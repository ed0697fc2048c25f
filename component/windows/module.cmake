# SPDX-License-Identifier: MIT
# The Windows module CorvantaMD5.dll, 32-bit or 64-bit as the toolchain
# builds: the component's code, the type libraries compiled from
# CorvantaMD5.idl and CorvantaMD5Digest.idl for the architecture's system
# kind, the resources of
# CorvantaMD5.rc and the four exports of the architecture's .def file under
# their plain names. Included by component/CMakeLists.txt when building for
# Windows, after the object library corvanta_component exists.

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(corvanta_widl_system --win64)
  set(corvanta_def ${CMAKE_CURRENT_SOURCE_DIR}/windows/CorvantaMD5-x64.def)
else()
  set(corvanta_widl_system --win32)
  set(corvanta_def ${CMAKE_CURRENT_SOURCE_DIR}/windows/CorvantaMD5-x86.def)
endif()

# widl comes with Debian's mingw-w64-tools; the IDL files it imports come
# with libwine-dev, and stdole2.tlb, which the library imports, with Wine
# (the copy of the toolchain's architecture, among Wine's Windows
# libraries). Each is found here and nowhere else; the cache variables
# name other copies.
find_program(CORVANTA_WIDL NAMES ${CORVANTA_MINGW_PREFIX}-widl widl REQUIRED)
find_path(CORVANTA_WIDL_INCLUDE NAMES oaidl.idl PATHS /usr/include/wine/wine/windows NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED DOC "Directory of the platform IDL files for widl")
find_file(CORVANTA_STDOLE2_TLB NAMES stdole2.tlb
          PATHS /usr/lib/${CORVANTA_WINE_ARCHITECTURE}-linux-gnu/wine/${CORVANTA_WINE_ARCHITECTURE}-windows
                /usr/lib/wine/${CORVANTA_WINE_ARCHITECTURE}-windows
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED DOC "stdole2.tlb for widl's importlib")
get_filename_component(corvanta_widl_libraries ${CORVANTA_STDOLE2_TLB} DIRECTORY)

# widl names the unnamed result parameters, which unname-results.sh takes
# off again, and writes the time it ran, which fix-library-time.sh sets to
# the epoch. corvanta_type_library(NAME) compiles component/NAME.idl into
# NAME.tlb in the build folder and appends it to corvanta_tlbs.
set(corvanta_unname ${CMAKE_CURRENT_SOURCE_DIR}/windows/unname-results.sh)
set(corvanta_fix_time ${CMAKE_CURRENT_SOURCE_DIR}/windows/fix-library-time.sh)
set(corvanta_tlbs "")
function(corvanta_type_library name)
  set(idl ${CMAKE_CURRENT_SOURCE_DIR}/${name}.idl)
  set(widl_tlb ${CMAKE_CURRENT_BINARY_DIR}/${name}.widl.tlb)
  set(unnamed_tlb ${CMAKE_CURRENT_BINARY_DIR}/${name}.unnamed.tlb)
  set(tlb ${CMAKE_CURRENT_BINARY_DIR}/${name}.tlb)
  add_custom_command(
    OUTPUT ${tlb}
    COMMAND ${CORVANTA_WIDL} ${corvanta_widl_system} -t -o ${widl_tlb} -I${CORVANTA_WIDL_INCLUDE} -L${corvanta_widl_libraries}
            ${idl}
    COMMAND bash ${corvanta_unname} ${widl_tlb} ${unnamed_tlb}
    COMMAND bash ${corvanta_fix_time} ${unnamed_tlb} ${tlb}
    DEPENDS ${idl} ${corvanta_unname} ${corvanta_fix_time}
    COMMENT "Compiling the type library ${name}.tlb"
    VERBATIM)
  set(corvanta_tlbs ${corvanta_tlbs} ${tlb} PARENT_SCOPE)
endfunction()
# The type library of MD5 (resource 1) and that of Digest (resource 2).
corvanta_type_library(CorvantaMD5)
corvanta_type_library(CorvantaMD5Digest)
set(corvanta_idl ${CMAKE_CURRENT_SOURCE_DIR}/CorvantaMD5.idl)
set(corvanta_digest_idl ${CMAKE_CURRENT_SOURCE_DIR}/CorvantaMD5Digest.idl)

# The resources on their own, so that a test program which links the
# component's code can carry them as the module does.
set(corvanta_rc ${CMAKE_CURRENT_SOURCE_DIR}/windows/CorvantaMD5.rc)
# The resource compiler finds the type library and the GUIDs' words on its
# include path.
set_source_files_properties(${corvanta_rc} PROPERTIES OBJECT_DEPENDS "${corvanta_tlbs}" INCLUDE_DIRECTORIES
                                                      "${CMAKE_CURRENT_BINARY_DIR};${CORVANTA_GENERATED_DIR}")
add_library(corvanta_module_resources OBJECT ${corvanta_rc})

add_library(CorvantaMD5 SHARED $<TARGET_OBJECTS:corvanta_component> $<TARGET_OBJECTS:corvanta_module_resources>
                               ${corvanta_def})
target_link_libraries(CorvantaMD5 PRIVATE corvanta_operations)
# The module carries relocations, so it loads at any address. Without the
# linker's stdcall fixup an export name that matches no symbol fails the
# build instead of being bound to a decorated symbol of the same stem.
# The module is linked stripped, as it ships: the suites, the installers
# and the guide's examples all use this file. Its PE header and export
# table carry no time stamp (0), so that the same sources link to the
# same bytes.
target_link_options(CorvantaMD5 PRIVATE "LINKER:--dynamicbase" "LINKER:--no-undefined"
                    "LINKER:--disable-stdcall-fixup" "LINKER:--no-insert-timestamp" "LINKER:--strip-all")
set_target_properties(CorvantaMD5 PROPERTIES
  OUTPUT_NAME CorvantaMD5
  PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
include(${PROJECT_SOURCE_DIR}/packaging/module_files.cmake)
