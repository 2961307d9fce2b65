# cmake -DCOMMAND=<tool;args> -DPAGE=<page.1> -DOUTPUT=<page.html> [-DSTYLE=<sheet.css>]
# -P man_to_html.cmake: writes the manual page PAGE as HTML to OUTPUT with COMMAND
# (mandoc -Thtml or groff -mandoc -Thtml), which writes it to its standard output. The
# stylesheet STYLE, when given, goes into the page's head, so that the page stands alone.
# A failure leaves no OUTPUT.
execute_process(COMMAND ${COMMAND} "${PAGE}" OUTPUT_FILE "${OUTPUT}.part"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "cannot make ${OUTPUT} from ${PAGE}: ${result}")
endif()
if(DEFINED STYLE)
  file(READ "${OUTPUT}.part" page)
  file(READ "${STYLE}" sheet)
  string(FIND "${page}" "</head>" head_end)
  if(head_end LESS 0)
    file(REMOVE "${OUTPUT}.part")
    message(FATAL_ERROR "cannot style ${OUTPUT}: the page has no </head>")
  endif()
  string(SUBSTRING "${page}" 0 ${head_end} head)
  string(SUBSTRING "${page}" ${head_end} -1 rest)
  file(WRITE "${OUTPUT}.part" "${head}<style>\n${sheet}</style>\n${rest}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
