# SPDX-License-Identifier: MIT
# corvanta_gtest_tests(TARGET [PROPERTIES name value ...])
#
# Registers the cases of a GoogleTest program with CTest. Natively each case
# is a test of its own, found when CTest starts. In the Windows cross-build
# the program runs under Wine as one test, in the suite's prefix that the
# "wine_prefix" fixture makes; one Wine process for all its cases keeps the
# run short.
include(GoogleTest)

function(corvanta_gtest_tests target)
  cmake_parse_arguments(arg "" "" "PROPERTIES" ${ARGN})
  if(CMAKE_CROSSCOMPILING AND WIN32)
    add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
    set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 600 ${arg_PROPERTIES})
    # The suite registers the module in the prefix only after these ran,
    # so that programs which register the component themselves never
    # meet that registration.
    set_property(GLOBAL APPEND PROPERTY CORVANTA_WINE_GTESTS ${target})
  elseif(arg_PROPERTIES)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${arg_PROPERTIES})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
