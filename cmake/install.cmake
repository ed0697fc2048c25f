# SPDX-License-Identifier: MIT
# What `cmake --install` puts under the prefix on Linux, as any tool is
# installed: the programs in bin/, the component's module in a folder of
# its own, lib/corvanta-md5/, and the programs' manual pages in
# share/man/man1. The programs look for the module beside themselves (the
# build tree's layout) and then in that folder, named relative to bin/, so
# that an installed tree works under any prefix.
include(GNUInstallDirs)
set(CORVANTA_MODULE_INSTALL_DIR lib/corvanta-md5)
file(RELATIVE_PATH corvanta_module_from_programs /${CMAKE_INSTALL_BINDIR} /${CORVANTA_MODULE_INSTALL_DIR})
set_property(SOURCE ${PROJECT_SOURCE_DIR}/tools/corvanta-md5/module_api.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/tools
             APPEND PROPERTY COMPILE_DEFINITIONS "CORVANTA_INSTALLED_MODULE_FOLDER=\"${corvanta_module_from_programs}\"")

set(corvanta_programs corvanta-md5)
if(TARGET corvanta-md5sum)
  list(APPEND corvanta_programs corvanta-md5sum)
endif()
install(TARGETS ${corvanta_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The module is loaded, never run: no execute bits.
install(TARGETS CorvantaMD5 LIBRARY DESTINATION ${CORVANTA_MODULE_INSTALL_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# Each program's page, docs/man/PROGRAM.1.in, with the release's version
# from VERSION in its footer.
file(STRINGS ${PROJECT_SOURCE_DIR}/VERSION CORVANTA_PRODUCT_VERSION LIMIT_COUNT 1)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/VERSION)
foreach(program ${corvanta_programs})
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${program}.1.in ${CMAKE_BINARY_DIR}/man/${program}.1 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Everything that the install rules above take, in one target to build.
add_custom_target(corvanta_installed_files)
add_dependencies(corvanta_installed_files ${corvanta_programs} CorvantaMD5)
