# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads variant). The programs
# and test binaries are linked statically, so each .exe runs on a bare Windows 10 or later with
# no DLL beside it; the tests run under Wine through cmake/wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NOVLST_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NOVLST_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NOVLST_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${NOVLST_MINGW_PREFIX}-windres)

# Look for libraries and headers in the MinGW tree only; programs come from the build host.
set(CMAKE_FIND_ROOT_PATH /usr/${NOVLST_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc, libstdc++ or winpthread DLLs: everything of the toolchain goes into the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test binaries (and gtest_discover_tests) run under Wine, with a Wine prefix of their own in the
# build tree: made on first use, removed with the build tree, never the user's ~/.wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wine-prefix")

# How a program under Wine names a path of the build host: Wine's drive Z: is the root of the
# host's file system. Tests that start a built program by its path use it.
set(NOVLST_HOST_PATH_PREFIX "Z:")
