# GoogleTest for the test binaries, never downloaded: natively Debian's build of it
# (libgtest-dev); in a cross build for Windows compiled here, with the build's compiler, from
# the sources Debian ships in /usr/src/googletest (package googletest). Defines GTest::gtest
# and GTest::gtest_main either way, and the gtest_discover_tests command.
if(CMAKE_CROSSCOMPILING AND WIN32)
  set(NOVLST_GOOGLETEST_SOURCE /usr/src/googletest
      CACHE PATH "GoogleTest sources compiled for the cross build")
  if(NOT EXISTS "${NOVLST_GOOGLETEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources in ${NOVLST_GOOGLETEST_SOURCE}: "
                        "install the Debian package googletest")
  endif()
  # The test binaries are listed and run under the emulator, at build time too.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 novlst_emulator)
    find_program(NOVLST_WINE wine)
    if(NOT NOVLST_WINE AND novlst_emulator MATCHES "wine")
      message(FATAL_ERROR "The tests of the Windows build run under Wine: install the Debian "
                          "packages wine and wine64, or configure with -DNOVLST_TESTS=OFF")
    endif()
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${NOVLST_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
