// The start of VOKT.EXE, a small-model DOS program: its code in one
// segment, its data, heap and stack in another, DS = SS = ES. The loader
// has set SS to the data segment, SP to its top, and DS and ES to the
// program segment prefix (PSP). Checks the DOS version and the processor
// with 8086 instructions only, every jump a short one, so that the
// machines it refuses can run the refusal; then makes the C++ code's
// world: the handlers of Ctrl-C and critical errors, the way back that
// leaves the user's drive current, the command tail copied into the data
// segment, .bss cleared, the stack below the top of the memory that DOS
// gave, the constructors run; then dos_main, whose status it never
// returns to.
#include "psp.h"

        .code16
        .section .text.start, "ax"
        .globl  _start
_start:
        mov     %ds, %bp                // the PSP, kept in BP (DOS calls change BX)
        mov     %ss, %ax
        mov     %ax, %ds
        mov     %ax, %es
        cld

        mov     $0x30, %ah              // DOS version: AL = major, 0 for 1.x
        int     $0x21
        mov     %al, %bh                // kept in BH: the refusals need it

        // An 8086 keeps bits 12-15 of FLAGS set, an 80286 in real mode
        // keeps them clear, and bit 15 is clear on both later ones; an
        // 80386 lets bits 12-14 be set. AX ends as 0 for the first two.
        // The flags that DOS gave, interrupts enabled among them, are put
        // back whatever the processor.
        pushf
        pushf
        pop     %ax
        and     $0xf000, %ax
        cmp     $0xf000, %ax
        mov     $0, %ax                 // changes no flag
        je      1f
        mov     $0xf000, %ax
        push    %ax
        popf
        pushf
        pop     %ax                     // bits 12-14 as the processor keeps them
        and     $0xf000, %ax            // 0 on an 80286
1:      popf
        test    %ax, %ax
        jz      no_80386
        cmp     $2, %bh
        jb      old_dos
        jmp     checked

// The refusals, within reach of a short jump. The processor's ends with
// status 1 where DOS has function 4Ch; DOS 1 has only INT 20h, which
// wants CS = PSP: it is at PSP:0000.
no_80386:
        mov     $no_80386_text, %dx
        mov     $0x09, %ah
        int     $0x21
        cmp     $2, %bh
        jb      end_dos_1
        mov     $0x4c01, %ax
        int     $0x21
old_dos:
        mov     $old_dos_text, %dx
        mov     $0x09, %ah
        int     $0x21
end_dos_1:
        push    %bp
        xor     %ax, %ax
        push    %ax
        lret

checked:
        // From here on, an 80386 and DOS 2.0 or later.
        mov     $0x19, %ah              // the user's drive, to leave current
        int     $0x21
        mov     %al, %cs:start_drive

        // However the process ends (function 4Ch, Ctrl-C, an Abort of a
        // critical error), DOS goes on at the address in PSP:000Ah. It
        // goes on at dos_terminated instead, which selects the user's
        // drive and then goes to that address.
        mov     %bp, %fs
        movl    %fs:0x0a, %eax
        movl    %eax, %cs:parent_address
        movw    $dos_terminated, %fs:0x0a
        movw    %cs, %fs:0x0c

        // Ctrl-C and Ctrl-Break end the run through dos_break, critical
        // errors are answered by dos_critical.
        push    %ds
        push    %cs
        pop     %ds
        mov     $dos_break, %dx
        mov     $0x2523, %ax
        int     $0x21
        mov     $dos_critical, %dx
        mov     $0x2524, %ax
        int     $0x21
        pop     %ds

        // .bss is not in the file, and DOS does not clear memory.
        mov     $__bss_start, %di
        mov     $__bss_end, %cx
        sub     %di, %cx
        xor     %al, %al
        rep stosb

        // The memory that DOS gave ends at the segment in PSP:0002. The
        // stack takes the top of the data segment, or of what there is.
        movw    %fs:2, %ax
        mov     %ss, %cx
        sub     %cx, %ax
        movl    $0x10000, %edx
        cmp     $0x1000, %ax
        jae     1f
        movzwl  %ax, %edx
        shll    $4, %edx
1:      movl    %edx, dos_memory_top

        // The command tail, PSP:80h, before anything can use it as the
        // disk transfer area.
        mov     $dos_command_tail, %di
        mov     $DOS_TAIL_OFFSET, %si
        mov     $DOS_TAIL_SIZE, %cx
2:      movb    %fs:(%si), %al
        stosb
        inc     %si
        loop    2b
        mov     %bp, dos_psp

        movl    dos_memory_top, %esp
        subl    $4, %esp
        movl    %esp, %ebp

        mov     $__init_array_start, %si
3:      cmp     $__init_array_end, %si
        jae     4f
        calll   *(%si)
        add     $4, %si
        jmp     3b
4:      calll   dos_main
        // dos_main ends the process; nothing returns here.
        hlt

// INT 23h, Ctrl-C or Ctrl-Break: the run ends with status 1.
dos_break:
        mov     $0x4c01, %ax
        int     $0x21

// INT 24h, a critical error such as a drive without a disk. Where DOS
// allows it (AH bit 3, DOS 3.0 and later), the answer is Fail: the call
// fails, and the run goes on as after any failed call. Otherwise, Abort:
// the run ends, through dos_terminated. Never Ignore, which would take a
// read that failed for one that worked; never Retry, which could wait
// for ever.
dos_critical:
        mov     $3, %al                 // Fail
        test    $0x08, %ah
        jnz     5f
        mov     $2, %al                 // Abort
5:      iret

// Where DOS goes on once the process has ended: the user's drive made
// current again, then the parent's own address. The process's memory is
// free by now but not yet reused: nothing runs between the end and here.
dos_terminated:
        push    %ax
        push    %dx
        mov     %cs:start_drive, %dl
        mov     $0x0e, %ah
        int     $0x21
        pop     %dx
        pop     %ax
        ljmp    *%cs:parent_address

parent_address:
        .long   0
start_drive:
        .byte   0

        .section .rodata.start, "a"
no_80386_text:
        .ascii  "vokt: needs an 80386 or later processor.\r\n$"
old_dos_text:
        .ascii  "vokt: needs MS-DOS 2.0 or later.\r\n$"
