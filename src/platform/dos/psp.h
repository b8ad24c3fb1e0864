/* The command tail in the program segment prefix, PSP:0080h: its count,
   its characters and a CR, 128 bytes. For the start (assembly) and the C
   and C++ code alike; for the last two, what the start copies of the PSP
   (libc.c holds them). */
#pragma once

#define DOS_TAIL_OFFSET 0x80
#define DOS_TAIL_SIZE 128

#ifndef __ASSEMBLER__
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif
extern char dos_command_tail[DOS_TAIL_SIZE];
extern uint16_t dos_psp;  /* the PSP's segment */
#ifdef __cplusplus
}
#endif
#endif
