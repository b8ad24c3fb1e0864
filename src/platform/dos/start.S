// The start of VOKT.EXE, a small-model DOS program: its code in one
// segment, its data, heap and stack in another, DS = SS = ES. The loader
// has set SS to the data segment, SP to its top, and DS and ES to the
// program segment prefix (PSP). Checks that it can run before any 32-bit
// instruction, then makes the C++ code's world: the command tail copied
// into the data segment, .bss cleared, the stack below the top of the
// memory that DOS gave, the constructors run; then dos_main, whose status
// it never returns to.
        .code16
        .section .text.start, "ax"
        .globl  _start
_start:
        mov     %ds, %bp                // the PSP, kept in BP (DOS calls change BX)
        mov     %ss, %ax
        mov     %ax, %ds
        mov     %ax, %es
        cld

        // An 8086 keeps bits 12-15 of FLAGS set, an 80286 in real mode
        // keeps them clear; an 80386 lets them be changed.
        pushf
        pop     %ax
        and     $0x0fff, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        and     $0xf000, %ax
        cmp     $0xf000, %ax
        je      no_80386
        mov     $0xf000, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        test    $0xf000, %ax
        jz      no_80386

        mov     $0x30, %ah              // DOS version: AL = major, 0 for 1.x
        int     $0x21
        cmp     $2, %al
        jb      old_dos

        // .bss is not in the file, and DOS does not clear memory.
        mov     $__bss_start, %di
        mov     $__bss_end, %cx
        sub     %di, %cx
        xor     %al, %al
        rep stosb

        mov     $0x19, %ah              // the user's drive, to leave current
        int     $0x21
        mov     %al, dos_start_drive

        // The memory that DOS gave ends at the segment in PSP:0002. The
        // stack takes the top of the data segment, or of what there is.
        mov     %bp, %fs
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
        mov     $0x80, %si
        mov     $128, %cx
2:      movb    %fs:(%si), %al
        stosb
        inc     %si
        loop    2b
        mov     %bp, dos_psp

        movl    dos_memory_top, %esp
        subl    $4, %esp
        movl    %esp, %ebp
        mov     %ds, %cs:saved_ds

        // Ctrl-C and Ctrl-Break end the run through dos_break.
        push    %ds
        push    %cs
        pop     %ds
        mov     $dos_break, %dx
        mov     $0x2523, %ax
        int     $0x21
        pop     %ds

        mov     $__init_array_start, %si
3:      cmp     $__init_array_end, %si
        jae     4f
        calll   *(%si)
        add     $4, %si
        jmp     3b
4:      calll   dos_main
        // dos_main ends the process; nothing returns here.
        hlt

no_80386:
        mov     $no_80386_text, %dx
        jmp     refuse
old_dos:
        mov     $old_dos_text, %dx
refuse:
        mov     $0x09, %ah
        int     $0x21
        // The way out that DOS 1 has: INT 20h at PSP:0000, with CS = PSP.
        push    %bp
        pushw   $0
        lret

// INT 23h, Ctrl-C or Ctrl-Break: the user's drive again, then the end.
        .globl  dos_break
dos_break:
        mov     %cs:saved_ds, %ax
        mov     %ax, %ds
        movb    dos_start_drive, %dl
        mov     $0x0e, %ah
        int     $0x21
        mov     $0x4c01, %ax
        int     $0x21

saved_ds:
        .word   0

        .section .rodata.start, "a"
no_80386_text:
        .ascii  "vokt: needs an 80386 or later processor.\r\n$"
old_dos_text:
        .ascii  "vokt: needs MS-DOS 2.0 or later.\r\n$"
