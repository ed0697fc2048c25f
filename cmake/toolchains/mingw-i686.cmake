# Cross-builds the 32-bit Windows module and its tests with MinGW-w64 on
# Debian. The win32 thread model needs no winpthread DLL, and libgcc and
# libstdc++ are linked statically, so what is built imports only the
# system's own libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CORVANTA_MINGW_PREFIX i686-w64-mingw32)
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
