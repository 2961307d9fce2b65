# Installs the manual pages and the documentation and packages the installed tree as a Debian
# package: `cmake --workflow --preset package` leaves novlst_<version>-1_<arch>.deb in the
# build directory, holding the two programs in bin, their pages in share/man/man1, and in
# share/doc/novlst the README with its picture, the sample boards (examples/), the package's
# changelog and the licence. A build for Windows is packaged as novlst-<version>-win64.zip instead (see
# cmake/packaging_windows.cmake).
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_windows.cmake)
  return()
endif()

include(GNUInstallDirs)

# Manual pages and long documents are installed gzipped, as Debian installs them; without
# gzip they go in as they are. gzip -9 -n compresses best and keeps the name and time out, so
# the package is reproducible.
find_program(NOVLST_GZIP gzip)

# Sets `output_var` to the file to install for `source`: a gzipped copy named `name`.gz in
# the build directory's `subdirectory`, or `source` itself without gzip.
function(novlst_gzipped source subdirectory name output_var)
  if(NOT NOVLST_GZIP)
    set(${output_var} "${source}" PARENT_SCOPE)
    return()
  endif()
  set(copy "${CMAKE_CURRENT_BINARY_DIR}/${subdirectory}/${name}")
  add_custom_command(
    OUTPUT "${copy}.gz"
    COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${copy}"
    COMMAND "${NOVLST_GZIP}" -9 -n -f "${copy}"
    DEPENDS "${source}"
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(${output_var} "${copy}.gz" PARENT_SCOPE)
endfunction()

set(novlst_man_pages novlst.1 novlst-view.1)
set(novlst_man_outputs)
foreach(page IN LISTS novlst_man_pages)
  set(source "${CMAKE_CURRENT_SOURCE_DIR}/man/${page}")
  # A page not written yet is left out rather than breaking the build.
  if(NOT EXISTS "${source}")
    message(STATUS "Manual page man/${page} not found: it is not installed")
    continue()
  endif()
  novlst_gzipped("${source}" man "${page}" installed)
  list(APPEND novlst_man_outputs "${installed}")
endforeach()
install(FILES ${novlst_man_outputs} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# The documentation: the README (a sysop's guide, larger than Debian leaves uncompressed),
# its links led to the files installed beside it, and the package's changelog, gzipped; the
# README's picture and the sample boards as they are, to be copied and run.
set(novlst_doc_dir "${CMAKE_INSTALL_DATAROOTDIR}/doc/novlst")
set(novlst_installed_readme "${CMAKE_CURRENT_BINARY_DIR}/doc-source/README.md")
add_custom_command(
  OUTPUT "${novlst_installed_readme}"
  COMMAND "${CMAKE_COMMAND}" "-DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/README.md"
          "-DOUTPUT=${novlst_installed_readme}"
          -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/installed_readme.cmake"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/README.md"
          "${CMAKE_CURRENT_SOURCE_DIR}/cmake/installed_readme.cmake"
  COMMENT "Leading the README's links to the installed files"
  VERBATIM)
novlst_gzipped("${novlst_installed_readme}" doc README.md novlst_readme)
novlst_gzipped("${CMAKE_CURRENT_SOURCE_DIR}/cmake/changelog.Debian" doc changelog.Debian
               novlst_changelog)
add_custom_target(novlst_documents ALL
                  DEPENDS ${novlst_man_outputs} "${novlst_readme}" "${novlst_changelog}")
install(FILES "${novlst_readme}" "${novlst_changelog}"
              "${CMAKE_CURRENT_SOURCE_DIR}/docs/sample-bulletin.png"
        DESTINATION "${novlst_doc_dir}")
install(DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/example/"
        DESTINATION "${novlst_doc_dir}/examples")
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/docs/examples-README"
        DESTINATION "${novlst_doc_dir}/examples" RENAME README)

# The licence, where Debian looks for a package's copyright.
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/LICENSE"
        DESTINATION "${novlst_doc_dir}" RENAME copyright)

set(NOVLST_PACKAGE_MAINTAINER "novlst maintainers <novlst@localhost>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "novlst")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "novlst")
set(CPACK_PACKAGE_CONTACT "${NOVLST_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "new-uploads bulletins for a PCBoard-style BBS")
# Wrapped by hand: every line becomes one line of the package's long description.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "novlst writes, for every conference of a PCBoard-style bulletin-board system,\n"
  "a colour bulletin of the files uploaded today, with today's counts and bytes,\n"
  "the previous run day's figures and the conference's upload record. It reads\n"
  "the host's configuration files and upload listings and never writes them,\n"
  "on the DOS host and on the modern host (TOML files and SQLite file bases,\n"
  "read with the system's SQLite).\n"
  "novlst-view shows such a bulletin in a terminal or as an HTML page, the way\n"
  "callers see it.")
# The package lands next to the build that made it.
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NOVLST_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The package's dependencies come from the binaries themselves where dpkg-shlibdeps is at
# hand; elsewhere the libraries the programs load are named: the C library, and the C++
# runtime unless it is linked into them (NOVLST_STATIC_RUNTIME). novlst loads the system's
# SQLite (libsqlite3-0) when it reads a board on the modern host, which no tool can see in the
# binary, so it is named here; the sqlite3 program makes the file bases of the sample board on
# the modern host from their SQL.
find_program(NOVLST_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOVLST_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlite3-0")
elseif(NOVLST_STATIC_RUNTIME)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libsqlite3-0")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libsqlite3-0")
endif()

set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sqlite3")

include(CPack)
