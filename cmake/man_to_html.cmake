# cmake -DCOMMAND=<tool;args> -DPAGE=<page.1> -DOUTPUT=<page.html> -P man_to_html.cmake:
# writes the manual page PAGE as HTML to OUTPUT with COMMAND (mandoc -Thtml or
# groff -mandoc -Thtml), which writes it to its standard output. A failure leaves no OUTPUT.
execute_process(COMMAND ${COMMAND} "${PAGE}" OUTPUT_FILE "${OUTPUT}.part"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "cannot make ${OUTPUT} from ${PAGE}: ${result}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
