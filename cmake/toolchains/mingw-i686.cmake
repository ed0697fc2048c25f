# SPDX-License-Identifier: MIT
# Cross-builds the 32-bit Windows module and its tests with MinGW-w64 on
# Debian; its tests run in a 32-bit Wine prefix.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CORVANTA_MINGW_PREFIX i686-w64-mingw32)
# Wine's name for the architecture, in the folders of its Windows libraries.
set(CORVANTA_WINE_ARCHITECTURE i386)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
