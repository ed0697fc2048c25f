# SPDX-License-Identifier: MIT
# What the two MinGW-w64 toolchain files share: the compilers of the
# architecture that CORVANTA_MINGW_PREFIX names (i686-w64-mingw32 or
# x86_64-w64-mingw32), the search roots, and static libgcc and libstdc++.
# The win32 thread model needs no winpthread DLL, so what is built imports
# only the system's own libraries.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${CORVANTA_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${CORVANTA_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${CORVANTA_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${CORVANTA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
