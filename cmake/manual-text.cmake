# cmake -DOUTPUT=FILE -DPREFIX=FILE [-DGROFF=PROGRAM] -P manual-text.cmake: the manual page
# as plain text with CR LF line ends, after the text of PREFIX, for the
# Windows and the DOS packages. The indentation is narrowed so that its
# listings fit 79 columns: an 80-column line wraps on an 80-column console.
# The build passes the groff that it found when configured; run by hand,
# the script looks for one.
if(GROFF)
  set(groff ${GROFF})
else()
  find_program(groff groff REQUIRED)
endif()
get_filename_component(source ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
execute_process(COMMAND ${groff} -man -rIN=3n -Tascii -P-c -P-b -P-u -P-o ${source}/doc/vokt.1
                OUTPUT_FILE ${OUTPUT}.ascii RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff failed on doc/vokt.1")
endif()
set(INPUT ${OUTPUT}.ascii)
include(${CMAKE_CURRENT_LIST_DIR}/crlf.cmake)
file(REMOVE ${OUTPUT}.ascii)
