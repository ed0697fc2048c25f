# SPDX-License-Identifier: MIT
# The files that ship beside the Windows module: its assembly manifest
# CorvantaMD5.manifest, for registration-free use, and the C/C++ headers
# with the GUID definitions that widl makes from each library's IDL, for
# clients that call the interface by its vtable. Both are written at the
# top of the build directory, next to the module. Included by
# component/windows/module.cmake after the module's target exists.

# The module's processor architecture as manifests name it; the deploy
# tests' client manifests use it too.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(CORVANTA_PROCESSOR_ARCHITECTURE amd64 CACHE INTERNAL "")
else()
  set(CORVANTA_PROCESSOR_ARCHITECTURE x86 CACHE INTERNAL "")
endif()

set(corvanta_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(corvanta_manifest ${CMAKE_BINARY_DIR}/CorvantaMD5.manifest)
add_custom_command(
  OUTPUT ${corvanta_manifest}
  COMMAND bash ${corvanta_packaging}/assembly-manifest.sh ${CORVANTA_PROCESSOR_ARCHITECTURE} > ${corvanta_manifest}
  DEPENDS ${corvanta_packaging}/assembly-manifest.sh ${corvanta_packaging}/identifiers.sh
          ${PROJECT_SOURCE_DIR}/component/registration.txt ${PROJECT_SOURCE_DIR}/VERSION
  COMMENT "Writing the assembly manifest CorvantaMD5.manifest (${CORVANTA_PROCESSOR_ARCHITECTURE})"
  VERBATIM)

# widl writes the IDL's path as given into both files, so it is given
# relative to the source tree: the files do not depend on where it is. Each
# type library's IDL gives its own pair: CorvantaMD5.h and CorvantaMD5_i.c
# for MD5, CorvantaMD5Digest.h and CorvantaMD5Digest_i.c for Digest.
set(corvanta_client_files "")
foreach(corvanta_idl_file ${corvanta_idl} ${corvanta_digest_idl})
  get_filename_component(corvanta_idl_name ${corvanta_idl_file} NAME_WE)
  file(RELATIVE_PATH corvanta_idl_relative ${PROJECT_SOURCE_DIR} ${corvanta_idl_file})
  set(corvanta_client_header ${CMAKE_BINARY_DIR}/include/${corvanta_idl_name}.h)
  set(corvanta_client_guids ${CMAKE_BINARY_DIR}/include/${corvanta_idl_name}_i.c)
  add_custom_command(
    OUTPUT ${corvanta_client_header} ${corvanta_client_guids}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/include
    COMMAND ${CORVANTA_WIDL} -h -o ${corvanta_client_header} -I${CORVANTA_WIDL_INCLUDE} ${corvanta_idl_relative}
    COMMAND ${CORVANTA_WIDL} -u -o ${corvanta_client_guids} -I${CORVANTA_WIDL_INCLUDE} ${corvanta_idl_relative}
    DEPENDS ${corvanta_idl_file}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Writing the client header ${corvanta_idl_name}.h and ${corvanta_idl_name}_i.c"
    VERBATIM)
  list(APPEND corvanta_client_files ${corvanta_client_header} ${corvanta_client_guids})
endforeach()

add_custom_target(CorvantaMD5_shipped_files ALL DEPENDS ${corvanta_manifest} ${corvanta_client_files})
