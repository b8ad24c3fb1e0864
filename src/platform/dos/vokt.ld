/* VOKT.EXE: an MZ header of two paragraphs, the code segment, then the
 * data segment, each addressed from 0. objcopy -O binary lays the file out
 * by load address. The header needs no relocations: DOS adds the load
 * segment to CS and SS itself, and every pointer is an offset in DS = SS. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                            /* "MZ" */
    SHORT(__file_size % 512)                 /* bytes in the last page */
    SHORT((__file_size + 511) / 512)         /* pages of 512 bytes */
    SHORT(0)                                 /* relocations */
    SHORT(2)                                 /* header paragraphs */
    SHORT(__extra_paragraphs)                /* least memory beyond the file */
    SHORT(__extra_paragraphs)                /* most: no more than that */
    SHORT(__code_paragraphs)                 /* SS, from the load segment */
    SHORT(0xFFFE)                            /* SP */
    SHORT(0)                                 /* checksum */
    SHORT(_start)                            /* IP */
    SHORT(0)                                 /* CS, from the load segment */
    SHORT(0x1C)                              /* relocation table */
    SHORT(0)                                 /* overlay */
    . = 32;
  }

  .text 0 : AT(32)
  {
    *(.text.start)
    *(.text .text.*)
    . = ALIGN(16);
  }
  __code_paragraphs = SIZEOF(.text) / 16;

  .rodata 0 : AT(32 + SIZEOF(.text))
  {
    *(.rodata.start)
    *(.rodata .rodata.*)
  }
  .data ALIGN(4) : AT(LOADADDR(.rodata) + ALIGN(SIZEOF(.rodata), 4))
  {
    *(.data .data.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }
  __data_in_file = ADDR(.data) + SIZEOF(.data);
  __file_size = 32 + SIZEOF(.text) + __data_in_file;

  .bss (NOLOAD) : ALIGN(4)
  {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  /* The whole data segment of 64 KB, of which the file holds the start. */
  __extra_paragraphs = 0x1000 - (__data_in_file + 15) / 16;

  /* Each segment is 64 KB. The code must fit its own; the data segment
   * must hold the data and .bss, the least heap that a run of one library
   * needs (the name table, the directory of 8 KB, the output buffer is in
   * .bss) and the stack, whose size libc.c takes from __stack_size. */
  __least_heap = 16 * 1024;
  __stack_size = 4 * 1024;
  ASSERT(SIZEOF(.text) <= 0x10000, "VOKT.EXE: the code is larger than its segment of 64 KB")
  ASSERT(__bss_end + __least_heap + __stack_size <= 0x10000,
         "VOKT.EXE: data, .bss, the least heap and the stack are larger than the data segment of 64 KB")

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gcc_except_table*) }
}
