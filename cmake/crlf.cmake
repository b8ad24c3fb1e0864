# cmake -DINPUT=FILE -DOUTPUT=FILE [-DPREFIX=FILE] -P crlf.cmake: copies a
# text with CR LF line ends, after the text of PREFIX if one is given.
file(READ ${INPUT} text)
if(PREFIX)
  file(READ ${PREFIX} prefix_text)
  set(text "${prefix_text}${text}")
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
