# Packages a Windows build as a zip archive: `cpack` in the build directory (the windows
# workflow does it) leaves novlst-<version>-win64.zip there, whose one folder of the same name
# holds the programs, README.txt (a Windows user's guide), LICENSE, the manual pages as HTML
# (novlst.html, novlst-view.html, for a system without man), the sample boards (examples/)
# and run-sample.cmd, which runs them, ready to be unpacked anywhere. The board on the modern
# host stays out: the Windows build cannot read it.
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION .)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/example/" DESTINATION examples
        PATTERN modern-board EXCLUDE)

# The guide and the batch file get CR LF line ends, as Notepad and cmd.exe want them.
set(novlst_crlf_files)
foreach(text IN ITEMS README.txt run-sample.cmd)
  set(copy "${CMAKE_BINARY_DIR}/windows-text/${text}")
  add_custom_command(
    OUTPUT "${copy}"
    COMMAND "${CMAKE_COMMAND}" "-DINPUT=${PROJECT_SOURCE_DIR}/docs/windows/${text}"
            "-DOUTPUT=${copy}" -P "${CMAKE_CURRENT_LIST_DIR}/crlf_copy.cmake"
    DEPENDS "${PROJECT_SOURCE_DIR}/docs/windows/${text}" "${CMAKE_CURRENT_LIST_DIR}/crlf_copy.cmake"
    COMMENT "Writing ${text} with CR LF line ends"
    VERBATIM)
  list(APPEND novlst_crlf_files "${copy}")
endforeach()
add_custom_target(novlst_windows_texts ALL DEPENDS ${novlst_crlf_files})
install(FILES ${novlst_crlf_files} DESTINATION .)

# The pages are made at build time from man/, by mandoc or else groff, each one standalone
# page with its style inside: the generator's own and docs/windows/manual.css, for reading.
find_program(NOVLST_MANDOC mandoc)
find_program(NOVLST_GROFF groff)
if(NOVLST_MANDOC)
  set(novlst_html_command "${NOVLST_MANDOC}" -Thtml)
elseif(NOVLST_GROFF)
  set(novlst_html_command "${NOVLST_GROFF}" -mandoc -Thtml)
else()
  message(WARNING "Neither mandoc nor groff found: the zip gets no manual pages")
endif()
if(DEFINED novlst_html_command)
  set(novlst_html_pages)
  foreach(page IN ITEMS novlst novlst-view)
    set(html "${CMAKE_BINARY_DIR}/man/${page}.html")
    add_custom_command(
      OUTPUT "${html}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/man"
      COMMAND "${CMAKE_COMMAND}" "-DCOMMAND=${novlst_html_command}"
              "-DPAGE=${PROJECT_SOURCE_DIR}/man/${page}.1" "-DOUTPUT=${html}"
              "-DSTYLE=${PROJECT_SOURCE_DIR}/docs/windows/manual.css"
              -P "${CMAKE_CURRENT_LIST_DIR}/man_to_html.cmake"
      DEPENDS "${PROJECT_SOURCE_DIR}/man/${page}.1" "${CMAKE_CURRENT_LIST_DIR}/man_to_html.cmake"
              "${PROJECT_SOURCE_DIR}/docs/windows/manual.css"
      COMMENT "Making the HTML manual page ${page}.html"
      VERBATIM)
    list(APPEND novlst_html_pages "${html}")
  endforeach()
  add_custom_target(novlst_html_pages ALL DEPENDS ${novlst_html_pages})
  install(FILES ${novlst_html_pages} DESTINATION .)
endif()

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
