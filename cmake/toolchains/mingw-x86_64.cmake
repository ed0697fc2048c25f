# SPDX-License-Identifier: MIT
# Cross-builds the 64-bit Windows module and its tests with MinGW-w64 on
# Debian; its tests run in a 64-bit Wine prefix.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CORVANTA_MINGW_PREFIX x86_64-w64-mingw32)
# Wine's name for the architecture, in the folders of its Windows libraries.
set(CORVANTA_WINE_ARCHITECTURE x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
