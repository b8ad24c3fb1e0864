/* The command tail in the program segment prefix, PSP:0080h: its count,
   its characters and a CR, 128 bytes. For the start (assembly) and the C
   and C++ code alike. */
#pragma once

#define DOS_TAIL_OFFSET 0x80
#define DOS_TAIL_SIZE 128
