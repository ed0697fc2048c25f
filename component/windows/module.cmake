# The Windows module CorvantaMD5.dll: the component's code, the type
# library compiled from CorvantaMD5.idl, the resources of CorvantaMD5.rc
# and the four exports of CorvantaMD5.def under their plain names.
# Included by component/CMakeLists.txt when building for Windows, after the
# object library corvanta_component exists.

# widl comes with Debian's mingw-w64-tools; the IDL files it imports come
# with libwine-dev, and stdole2.tlb, which the library imports, with Wine.
find_program(CORVANTA_WIDL NAMES i686-w64-mingw32-widl widl REQUIRED)
set(CORVANTA_WIDL_INCLUDE /usr/include/wine/wine/windows CACHE PATH "Directory of the platform IDL files for widl")
set(CORVANTA_WIDL_LIBRARIES /usr/lib/i386-linux-gnu/wine/i386-windows CACHE PATH
    "Directory of stdole2.tlb for widl's importlib")

# widl names the unnamed result parameters; unname-results.sh takes those
# names off again.
set(corvanta_idl ${CMAKE_CURRENT_SOURCE_DIR}/CorvantaMD5.idl)
set(corvanta_widl_tlb ${CMAKE_CURRENT_BINARY_DIR}/CorvantaMD5.widl.tlb)
set(corvanta_tlb ${CMAKE_CURRENT_BINARY_DIR}/CorvantaMD5.tlb)
set(corvanta_unname ${CMAKE_CURRENT_SOURCE_DIR}/windows/unname-results.sh)
add_custom_command(
  OUTPUT ${corvanta_tlb}
  COMMAND ${CORVANTA_WIDL} --win32 -t -o ${corvanta_widl_tlb} -I${CORVANTA_WIDL_INCLUDE} -L${CORVANTA_WIDL_LIBRARIES}
          ${corvanta_idl}
  COMMAND bash ${corvanta_unname} ${corvanta_widl_tlb} ${corvanta_tlb}
  DEPENDS ${corvanta_idl} ${corvanta_unname}
  COMMENT "Compiling the type library CorvantaMD5.tlb"
  VERBATIM)

# The resources on their own, so that a test program which links the
# component's code can carry them as the module does.
set(corvanta_rc ${CMAKE_CURRENT_SOURCE_DIR}/windows/CorvantaMD5.rc)
# The resource compiler finds the type library on its include path.
set_source_files_properties(${corvanta_rc} PROPERTIES OBJECT_DEPENDS ${corvanta_tlb} INCLUDE_DIRECTORIES
                                                      ${CMAKE_CURRENT_BINARY_DIR})
add_library(corvanta_module_resources OBJECT ${corvanta_rc})

add_library(CorvantaMD5 SHARED $<TARGET_OBJECTS:corvanta_component> $<TARGET_OBJECTS:corvanta_module_resources>
                               ${CMAKE_CURRENT_SOURCE_DIR}/windows/CorvantaMD5.def)
target_link_libraries(CorvantaMD5 PRIVATE corvanta_operations)
# The module carries relocations, so it loads at any address.
target_link_options(CorvantaMD5 PRIVATE "LINKER:--dynamicbase" "LINKER:--no-undefined")
set_target_properties(CorvantaMD5 PROPERTIES
  OUTPUT_NAME CorvantaMD5
  PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
