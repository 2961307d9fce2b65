# Packages a Windows build as a zip archive: `cpack` in the build directory (the windows
# workflow does it) leaves novlst-<version>-win64.zip there, whose one folder of the same name
# holds the programs, README.md and LICENSE, ready to be unpacked anywhere.
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION .)

set(CPACK_GENERATOR "ZIP")
set(CPACK_PACKAGE_NAME "novlst")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "novlst")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "new-uploads bulletins for a PCBoard-style BBS")
set(CPACK_PACKAGE_FILE_NAME "novlst-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)

include(CPack)
