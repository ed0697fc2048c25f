# SPDX-License-Identifier: MIT
# GoogleTest for a cross-build: Debian's googletest package ships the
# sources, which are built here with the cross compiler. Their CMake list
# gives the targets the names that find_package(GTest) gives natively.
set(CORVANTA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to cross-build")
if(NOT EXISTS ${CORVANTA_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "no GoogleTest sources at ${CORVANTA_GOOGLETEST_SOURCE} (Debian package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${CORVANTA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# The win32 thread model of MinGW's GCC has no std::mutex; GoogleTest's
# hook for port customisations gets a header of ours in front of its own.
foreach(name gtest gtest_main gmock gmock_main)
  if(WIN32 AND TARGET ${name})
    target_include_directories(${name} BEFORE PRIVATE ${CMAKE_CURRENT_LIST_DIR}/googletest_win32)
    target_include_directories(${name} SYSTEM BEFORE INTERFACE ${CMAKE_CURRENT_LIST_DIR}/googletest_win32)
  endif()
endforeach()
