#!/usr/bin/python3
"""What the linker script makes of programs at its bounds.

Links small programs of chosen sizes with the script, as the DOS build
links VOKT.EXE (clang -m16, lld, objcopy -O binary), and holds each file
against what DOS needs of it:
  - the header's last page and pages give the file's own size, and its
    two paragraphs end where the code begins, with IP and CS at _start;
  - SS is where the data segment begins in the image, and the memory that
    DOS must give (least = most) ends that segment's 64 KB exactly;
  - SP is an even offset at the top of that segment;
  - __init_array_start and __init_array_end hold the constructors' table
    whole, and .bss ends on a 4-byte boundary, where the heap begins.
The sizes put the file at a page's end and just after it, the data in the
file at a paragraph's end, and the code and data at the most that the
segments hold, then just over it, which must fail to link.

Usage: link_test.py vokt.ld
"""
import os
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache of start_test beside the sources
import start_test  # noqa: E402

CODE_START = 32           # the header's two paragraphs
SEGMENT = 0x10000
MARK = b"DATA"            # the first bytes of the data segment
CONSTRUCTOR = 0x12345678  # the one entry of the constructors' table

SOURCE = """\
        .code16
        .section .text.start, "ax"
        .globl  _start
_start: ret
        .fill   {code}, 1, 0x90
        .section .rodata.start, "a"
        .ascii  "DATA"
        .section .data.fill, "aw"
        .fill   {data}, 1, 0x55
        .section .init_array, "aw"
        .p2align 2                      // as the compiler aligns its table
        .long   0x12345678
        .section .bss.fill, "aw", @nobits
        .skip   {bss}
"""


def link(script, folder, code, data, bss):
    """The file and the symbols of one program, or the linker's complaint."""
    source = os.path.join(folder, "program.s")
    with open(source, "w") as f:
        f.write(SOURCE.format(code=code, data=data, bss=bss))
    obj, elf, exe = (os.path.join(folder, name) for name in ("program.o", "program.elf", "PROGRAM.EXE"))
    subprocess.run(["clang", "-m16", "-c", source, "-o", obj], check=True)
    linked = subprocess.run(["clang", "-m16", "-nostdlib", "-static", "-fuse-ld=lld", "-Wl,--no-check-sections",
                             "-Wl,-T," + script, obj, "-o", elf], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True)
    if linked.returncode != 0:
        return None, None, linked.stdout
    subprocess.run(["llvm-objcopy", "-O", "binary", elf, exe], check=True)
    return open(exe, "rb").read(), start_test.symbols_of(elf), ""


def problems_of(exe, symbols):
    """What is wrong with a linked program, or an empty list."""
    (magic, last_page, pages, relocations, header_paragraphs, least, most, ss, sp,
     _, ip, cs, _, _) = struct.unpack_from("<14H", exe)
    problems = []
    if magic != 0x5A4D:
        problems.append("no MZ")
    described = start_test.described_size(struct.unpack_from("<14H", exe))
    if last_page >= 512 or described != len(exe):
        problems.append("the header gives %d pages and %d bytes in the last: %d bytes, not the file's %d"
                        % (pages, last_page, described, len(exe)))
    if relocations != 0:
        problems.append("%d relocations" % relocations)
    if header_paragraphs * 16 != CODE_START or exe[CODE_START] != 0xC3:
        problems.append("a header of %d paragraphs, not the %d bytes before the code" % (header_paragraphs, CODE_START))
    if (cs, ip) != (0, symbols["_start"]):
        problems.append("CS:IP %04X:%04X, not _start" % (cs, ip))
    data = CODE_START + ss * 16
    if exe[data:data + len(MARK)] != MARK:
        problems.append("SS %04Xh is not where the data segment begins" % ss)
    image_paragraphs = (len(exe) - CODE_START + 15) // 16
    if least != most or (image_paragraphs + least) * 16 != ss * 16 + SEGMENT:
        problems.append("memory of %d to %d paragraphs beyond %d of the image, for a data segment at paragraph %d"
                        % (least, most, image_paragraphs, ss))
    if sp % 2 or sp < SEGMENT - 16:
        problems.append("SP %04Xh is not an even offset at the segment's top" % sp)
    start, end = symbols["__init_array_start"], symbols["__init_array_end"]
    table = exe[data + start:data + end]
    if table != struct.pack("<L", CONSTRUCTOR):
        problems.append("the constructors' table from %04Xh to %04Xh holds %s" % (start, end, table.hex()))
    if symbols["__bss_end"] % 4:
        problems.append(".bss ends at %04Xh, off a 4-byte boundary" % symbols["__bss_end"])
    return problems


# (what, bytes of code after the ret, of .data, of .bss, whether it links)
# The data in the file is MARK, .data padded to 4 bytes and the table's 4.
CASES = (
    ("a file that ends a page, its data a paragraph", 32767, 8152, 0, True),
    ("a file 4 bytes into a page", 32767, 8156, 0, True),
    ("odd sizes of .data and .bss", 0, 1, 1, True),
    ("code of 64 KB", 0xFFFF, 0, 0, True),
    ("code of 64 KB and 16 bytes", 0x10000, 0, 0, False),
    ("data and .bss that leave the heap and the stack 20 KB", 0, 0, 0xB000 - 8, True),
    ("data and .bss that leave them 4 bytes less", 0, 0, 0xB000 - 4, False),
)


def main():
    script = sys.argv[1]
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for what, code, data, bss, links in CASES:
            exe, symbols, complaint = link(script, folder, code, data, bss)
            if exe is None:
                problems = [] if not links else ["it does not link: " + complaint.strip()]
                if not links and "VOKT.EXE: " not in complaint:
                    problems = ["it fails without the script's own message: " + complaint.strip()]
            elif not links:
                problems = ["it links, %d bytes" % len(exe)]
            else:
                problems = problems_of(exe, symbols)
            print("%s: %s" % (what, "; ".join(problems) if problems else "as it must"))
            failed += bool(problems)
    if failed:
        print("%d programs went wrong" % failed)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
