# cmake -DINPUT=FILE -DOUTPUT=FILE -P crlf.cmake: copies a text with CR LF
# line ends.
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
