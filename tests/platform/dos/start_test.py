#!/usr/bin/python3
"""The start of VOKT.EXE on the processors that DOSBox lacks.

Loads the built VOKT.EXE as DOS would and runs it on an emulated x86 core
(unicorn) under a small emulated DOS: INT 21h functions 30h (version), 09h
(a text to the console), 19h and 0Eh (the current drive), 25h (set a
vector), 44h (device information), 40h (write), 4Ch (end), and INT 20h.
Every other call fails the test, since the start must make no other.

The core is an 80386 or later. An 8086 and an 80286 are emulated on it:
  - PUSHF pushes FLAGS bits 12-15 as those processors do, set on an 8086
    and clear on an 80286 in real mode; this is what the start tells them
    apart by.
  - Each instruction executed is decoded (capstone) and held against the
    processor's set. An 8086 lacks the 80186 instructions (PUSH with an
    immediate, PUSHA, ENTER, shifts by an immediate count, ...); both lack
    the 80386's prefixes (operand and address size, FS and GS) and every
    two-byte opcode but the 80286's system ones. On an 8086, 0Fh is POP CS,
    and on an 80286 a 386 near jump (0F 8x) is an invalid opcode: either
    would crash the machine that the start is meant to refuse.
A run fails if it executes such an instruction, makes another call, runs
past a bound of instructions (it hangs), or ends other than expected.

Ending: 4Ch (DOS 2.0 and later) or INT 20h (with CS at the PSP, as DOS 1
needs) ends the process, and then DOS goes on at the address in PSP:000Ah
with the parent's stack, as DOS does. The run is over when that reaches the
parent's own address. On an 80386, the run without words writes the usage
text and ends with status 0; the way back must make the user's drive
current again first. Its INT 24h handler is then called as DOS calls it:
it must answer Fail (3) where AH bit 3 allows it and Abort (2) otherwise,
and its INT 23h handler (Ctrl-C) must end the run with status 1.

The program linked before objcopy, `vokt` beside VOKT.EXE, gives the
symbols of its constructors' table and of dos_main: every constructor must
have run before dos_main. DOS calls must find interrupts enabled, as DOS
gave them, and the calls of the C++ code a stack within its 4 KB at the
top of the memory that DOS gave, for a data segment of 64 KB and for less;
DOS must find AX, BX, CX, DX, SS and SP at the parent's address as it
handed them to the way back.

Usage: start_test.py VOKT.EXE
"""
import os
import struct
import subprocess
import sys

from capstone import CS_ARCH_X86, CS_MODE_16, Cs
from unicorn import UC_ARCH_X86, UC_HOOK_CODE, UC_HOOK_INTR, UC_MODE_16, Uc, UcError
from unicorn import x86_const as r

PSP = 0x1000                 # the program segment prefix's segment
LOAD = PSP + 0x10            # where the image goes
PARENT = (0xF000, 0x0100)    # the parent's address in PSP:000Ah
PARENT_STACK = (0x0900, 0xFFF0)
RETURN = (0xF000, 0x0200)    # where a called handler returns to
ENVIRONMENT = 0x08A5          # the environment's segment, a byte of each half set
START_DRIVE = 2              # C: current when the program starts
MEMORY_TOP = 0x9FFF          # PSP:0002, the end of the program's memory
# Registers as DOS hands them over at the address in PSP:000Ah, which the
# way back must pass on untouched.
PARENT_REGISTERS = {r.UC_X86_REG_AX: 0x1A2B, r.UC_X86_REG_BX: 0x3C4D, r.UC_X86_REG_CX: 0x5E6F,
                    r.UC_X86_REG_DX: 0x7A8B}

# Bytes that a real-mode processor takes as prefixes.
PREFIXES_8086 = {0x26, 0x2E, 0x36, 0x3E, 0xF0, 0xF2, 0xF3}
PREFIXES_386 = {0x64, 0x65, 0x66, 0x67}
# The one-byte opcodes that came with the 80186.
OPCODES_186 = {0x60, 0x61, 0x62, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0xC0, 0xC1, 0xC8, 0xC9}
# The two-byte opcodes of the 80286: its system instructions.
TWO_BYTE_286 = {0x00, 0x01, 0x02, 0x03, 0x05, 0x06}


def linear(segment, offset):
    return (segment << 4) + offset


def described_size(header):
    """The file's size as an MZ header's last page and pages give it."""
    return (header[2] - 1) * 512 + (header[1] or 512)


def lacks(processor, code):
    """Why the processor cannot run the instruction, or None."""
    i = 0
    while code[i] in PREFIXES_8086 | PREFIXES_386:
        if code[i] in PREFIXES_386:
            return "prefix %02Xh is an 80386's" % code[i]
        i += 1
    opcode = code[i]
    if opcode == 0x0F:
        if processor == "8086":
            return "0Fh is POP CS on an 8086"
        if code[i + 1] not in TWO_BYTE_286:
            return "0F %02Xh is no 80286 instruction" % code[i + 1]
    if processor == "8086" and opcode in OPCODES_186:
        return "%02Xh came with the 80186" % opcode
    # MOV to or from a segment register: FS and GS (4, 5) came with the 80386.
    if opcode in (0x8C, 0x8E) and (code[i + 1] >> 3) & 7 >= 4:
        return "FS and GS came with the 80386"
    return None


class Dos:
    def __init__(self, image, processor, version, symbols, memory_top=MEMORY_TOP):
        self.processor = processor
        self.version = version
        self.console = b""       # function 09h
        self.output = b""        # function 40h, handle 1
        self.ended = None        # ("4Ch", status) or ("INT 20h",)
        self.selected = []       # drives that 0Eh selected after the end
        self.vectors = {}
        self.after_pushf = False
        self.steps = 0
        self.step_limit = 200000
        self.failure = None
        self.checked = processor != "80386"
        self.memory_top = memory_top
        self.symbols = symbols
        self.main_reached = False
        self.before_main = set()  # the code run before dos_main
        self.main_sp = None       # ESP as dos_main begins
        self.disassembler = Cs(CS_ARCH_X86, CS_MODE_16)
        uc = self.uc = Uc(UC_ARCH_X86, UC_MODE_16)
        uc.mem_map(0, 0x100000)

        header = struct.unpack_from("<14H", image)
        self.data_segment = LOAD + header[7]
        self.data_in_image = header[4] * 16 + header[7] * 16  # where the data segment begins in the file
        header_size = header[4] * 16
        loaded = image[header_size:described_size(header)]
        uc.mem_write(linear(LOAD, 0), loaded)
        self.image_end = linear(LOAD, len(loaded))
        psp = bytearray(256)
        psp[0:2] = b"\xCD\x20"
        struct.pack_into("<H", psp, 2, memory_top)
        struct.pack_into("<HH", psp, 0x0A, PARENT[1], PARENT[0])
        struct.pack_into("<H", psp, 0x2C, ENVIRONMENT)
        psp[0x80:0x82] = b"\x00\r"
        uc.mem_write(linear(PSP, 0), bytes(psp))
        uc.mem_write(linear(ENVIRONMENT, 0), b"PATH=C:\\\x00\x00")
        for register, value in ((r.UC_X86_REG_DS, PSP), (r.UC_X86_REG_ES, PSP),
                                (r.UC_X86_REG_SS, LOAD + header[7]), (r.UC_X86_REG_SP, header[8]),
                                (r.UC_X86_REG_CS, LOAD + header[11])):
            uc.reg_write(register, value)
        # Interrupts enabled, as DOS starts a program; carry set, which
        # the processor check must not take for a bit of its own.
        uc.reg_write(r.UC_X86_REG_EFLAGS, 0x0203)
        self.entry = linear(LOAD + header[11], header[10])
        self.code_hook = uc.hook_add(UC_HOOK_CODE, self.step)
        uc.hook_add(UC_HOOK_INTR, self.interrupt)

    def fail(self, why):
        if self.failure is None:
            self.failure = why
        self.uc.emu_stop()

    def reg(self, register):
        return self.uc.reg_read(register)

    def step(self, uc, address, size, _):
        self.steps += 1
        if self.steps > self.step_limit:
            return self.fail("no end after {:,} instructions".format(self.step_limit))
        if self.after_pushf and self.processor != "80386":
            # FLAGS bits 12-15 as the emulated processor pushes them.
            at = linear(self.reg(r.UC_X86_REG_SS), self.reg(r.UC_X86_REG_SP))
            flags = struct.unpack("<H", uc.mem_read(at, 2))[0] & 0x0FFF
            if self.processor == "8086":
                flags |= 0xF000
            uc.mem_write(at, struct.pack("<H", flags))
            self.after_pushf = False
        if address in (linear(*PARENT), linear(*RETURN)):
            return uc.emu_stop()
        if not self.main_reached:
            self.main_reached = address == self.code_address("dos_main")
            self.before_main.add(address)
            if self.main_reached:
                self.main_sp = self.reg(r.UC_X86_REG_ESP)
        code = bytes(uc.mem_read(address, 16))
        if self.checked:
            why = lacks(self.processor, code)
            if why is not None:
                text = " ".join("%02X" % b for b in code[:size])
                return self.fail("at %05Xh, %s: the %s lacks it (%s)" % (address, text, self.processor, why))
        instruction = next(self.disassembler.disasm(code, address), None)
        if instruction is None:
            return self.fail("at %05Xh, no instruction" % address)
        if instruction.mnemonic == "hlt":
            return self.fail("HLT at %05Xh" % address)
        self.after_pushf = instruction.mnemonic == "pushf"

    def code_address(self, name):
        """The linear address of a symbol of the code, or None."""
        if name not in self.symbols:
            return None
        return linear(LOAD, self.symbols[name])

    def text_at(self, segment, offset, end):
        text = b""
        while True:
            byte = bytes(self.uc.mem_read(linear(segment, offset + len(text)), 1))
            if byte == end:
                return text
            text += byte

    def terminate(self):
        # DOS goes on at PSP:000Ah with the parent's stack.
        offset, segment = struct.unpack("<HH", self.uc.mem_read(linear(PSP, 0x0A), 4))
        self.uc.reg_write(r.UC_X86_REG_SS, PARENT_STACK[0])
        self.uc.reg_write(r.UC_X86_REG_SP, PARENT_STACK[1])
        self.uc.reg_write(r.UC_X86_REG_CS, segment)
        self.uc.reg_write(r.UC_X86_REG_IP, offset)
        for register, value in PARENT_REGISTERS.items():
            self.uc.reg_write(register, value)

    def data_top(self):
        """The end of the memory that DOS gave, as an offset of the data
        segment: 10000h where it has all of its 64 KB."""
        return min(0x10000, (self.memory_top - self.data_segment) * 16)

    def check_call(self, ah):
        """What the start must have set up by the time of a DOS call: the
        flags that DOS gave, and, for the calls of the C++ code, the stack
        within its 4 KB at the top of the memory that DOS gave."""
        flags = self.reg(r.UC_X86_REG_EFLAGS)
        if not flags & 0x0200:
            return "INT 21h AH=%02Xh with interrupts disabled" % ah
        if self.processor == "80386" and flags & 0xF000:
            return "INT 21h AH=%02Xh with FLAGS %04Xh: bits 12-15 left set" % (ah, flags & 0xFFFF)
        if ah in (0x44, 0x40):
            sp, top = self.reg(r.UC_X86_REG_SP), self.data_top()
            if sp % 2 or not top - self.symbols["__stack_size"] <= sp < top:
                return "INT 21h AH=%02Xh with SP %04Xh, for memory up to %05Xh of the data segment" % (ah, sp, top)
        return None

    def interrupt(self, uc, number, _):
        ax = self.reg(r.UC_X86_REG_AX)
        ah = ax >> 8
        if self.ended is not None and not (number == 0x21 and ah == 0x0E):
            return self.fail("INT %02Xh AX=%04Xh after the end" % (number, ax))
        if number == 0x20:
            if self.reg(r.UC_X86_REG_CS) != PSP:
                return self.fail("INT 20h with CS=%04Xh, not the PSP" % self.reg(r.UC_X86_REG_CS))
            self.ended = ("INT 20h",)
            return self.terminate()
        if number != 0x21:
            return self.fail("INT %02Xh" % number)
        why = self.check_call(ah)
        if why is not None:
            return self.fail(why)
        ds = self.reg(r.UC_X86_REG_DS)
        dx = self.reg(r.UC_X86_REG_DX)
        if ah == 0x30:
            # DOS 1 has no function 30h and leaves AL = 0.
            uc.reg_write(r.UC_X86_REG_AX, self.version if self.version >= 2 else 0)
        elif ah == 0x09:
            self.console += self.text_at(ds, dx, b"$")
        elif self.version < 2:
            self.fail("INT 21h AH=%02Xh on DOS 1" % ah)
        elif ah == 0x19:
            uc.reg_write(r.UC_X86_REG_AX, (ax & 0xFF00) | START_DRIVE)
        elif ah == 0x0E:
            self.selected.append(dx & 0xFF)
            uc.reg_write(r.UC_X86_REG_AX, (ax & 0xFF00) | 26)
        elif ah == 0x25:
            self.vectors[ax & 0xFF] = (ds, dx)
        elif ah == 0x44 and ax & 0xFF == 0:
            uc.reg_write(r.UC_X86_REG_DX, 0)          # a file, not a device
            self.set_carry(False)
        elif ah == 0x40:
            count = self.reg(r.UC_X86_REG_CX)
            if self.reg(r.UC_X86_REG_BX) != 1:
                return self.fail("a write to handle %d" % self.reg(r.UC_X86_REG_BX))
            self.output += bytes(uc.mem_read(linear(ds, dx), count))
            uc.reg_write(r.UC_X86_REG_AX, count)
            self.set_carry(False)
        elif ah == 0x4C:
            self.ended = ("4Ch", ax & 0xFF)
            self.terminate()
        else:
            self.fail("INT 21h AH=%02Xh" % ah)

    def set_carry(self, carry):
        flags = self.reg(r.UC_X86_REG_EFLAGS)
        self.uc.reg_write(r.UC_X86_REG_EFLAGS, flags | 1 if carry else flags & ~1)

    def run(self, begin, count=0):
        """Runs from `begin` to the parent's address, with the code hook's
        bound, or without the hook for at most `count` instructions."""
        try:
            self.uc.emu_start(begin, linear(*PARENT), count=count)
        except UcError as error:
            self.fail("the core stopped: %s" % error)
        if count and self.failure is None and self.ended is None:
            self.fail("no end after {:,} instructions".format(count))
        return self.failure

    def call_handler(self, vector, ah):
        """Calls an interrupt handler as DOS does; returns AL at its IRET."""
        segment, offset = self.vectors[vector]
        self.uc.reg_write(r.UC_X86_REG_SS, PARENT_STACK[0])
        self.uc.reg_write(r.UC_X86_REG_SP, PARENT_STACK[1] - 6)
        self.uc.mem_write(linear(PARENT_STACK[0], PARENT_STACK[1] - 6), struct.pack("<HHH", RETURN[1], RETURN[0], 0x0202))
        self.uc.reg_write(r.UC_X86_REG_AX, ah << 8)
        self.uc.reg_write(r.UC_X86_REG_CS, segment)
        self.uc.reg_write(r.UC_X86_REG_IP, offset)
        failure = self.run(linear(segment, offset))
        return failure, self.reg(r.UC_X86_REG_AX) & 0xFF


OLD_PROCESSOR = b"vokt: needs an 80386 or later processor.\r\n"
OLD_DOS = b"vokt: needs MS-DOS 2.0 or later.\r\n"


def check(image, processor, version, symbols, memory_top=MEMORY_TOP):
    """The problems of one run, empty when it went as it must."""
    dos = Dos(image, processor, version, symbols, memory_top)
    failure = dos.run(dos.entry)
    if failure is not None:
        return [failure]
    problems = []
    if dos.steps == 0 or linear(dos.reg(r.UC_X86_REG_CS), dos.reg(r.UC_X86_REG_IP)) != linear(*PARENT):
        problems.append("the run did not end at the parent's address")
    handed = {register: dos.reg(register) for register in PARENT_REGISTERS}
    handed[r.UC_X86_REG_SS], handed[r.UC_X86_REG_SP] = dos.reg(r.UC_X86_REG_SS), dos.reg(r.UC_X86_REG_SP)
    if handed != {**PARENT_REGISTERS, r.UC_X86_REG_SS: PARENT_STACK[0], r.UC_X86_REG_SP: PARENT_STACK[1]}:
        problems.append("the parent got AX BX CX DX SS SP %s, not as DOS gave them"
                        % " ".join("%04X" % value for value in handed.values()))
    if processor != "80386":
        want_text, want_end = OLD_PROCESSOR, ("4Ch", 1) if version >= 2 else ("INT 20h",)
    elif version < 2:
        want_text, want_end = OLD_DOS, ("INT 20h",)
    else:
        want_text, want_end = b"", ("4Ch", 0)
    if dos.console != want_text:
        problems.append("it wrote %r to the console, not %r" % (dos.console, want_text))
    if dos.ended != want_end:
        problems.append("it ended by %s, not %s" % (dos.ended, want_end))
    if want_end == ("4Ch", 0):
        if not dos.output.startswith(b"vokt Ver"):
            problems.append("no usage text, but %r" % dos.output[:40])
        if dos.selected != [START_DRIVE]:
            problems.append("the way back selected the drives %s, not the user's" % dos.selected)
        problems += constructors_problems(dos, image)
        if 0x24 not in dos.vectors:
            return problems + ["no handler of critical errors (INT 24h)"]
        for ah, answer in ((0x08, 3), (0x38, 3), (0x00, 2), (0x01, 2), (0x30, 2), (0x1A, 3), (0x80, 2)):
            failure, al = dos.call_handler(0x24, ah)
            if failure is not None or al != answer:
                problems.append("INT 24h with AH=%02Xh answered %d (%s), not %d" % (ah, al, failure, answer))
        # Ctrl-C and Ctrl-Break: a handler of their own, which ends the run
        # with status 1 through the same way back.
        if dos.vectors.get(0x23) in (None, dos.vectors[0x24]):
            problems.append("no handler of Ctrl-C (INT 23h) of its own")
        else:
            dos.ended = None
            failure, _ = dos.call_handler(0x23, 0)
            if failure is not None or dos.ended != ("4Ch", 1):
                problems.append("INT 23h ended by %s (%s), not with status 1" % (dos.ended, failure))
    elif dos.selected or dos.vectors:
        problems.append("it changed the drive or a vector before refusing")
    return problems


def constructors_problems(dos, image):
    """Whether every constructor of the table ran before dos_main, and
    dos_main began with the stack at the top of the memory: a word of its
    own there, then the return address of the call."""
    if not dos.main_reached:
        return ["dos_main never ran"]
    if dos.main_sp != dos.data_top() - 8:
        return ["dos_main began with ESP %05Xh, for memory up to %05Xh" % (dos.main_sp, dos.data_top())]
    start, end = dos.symbols["__init_array_start"], dos.symbols["__init_array_end"]
    table = struct.unpack_from("<%dL" % ((end - start) // 4), image, dos.data_in_image + start)
    missed = [constructor for constructor in table if linear(LOAD, constructor) not in dos.before_main]
    if not table or missed:
        return ["the constructors %s of the table %s did not run before dos_main"
                % (" ".join("%04Xh" % c for c in missed), " ".join("%04Xh" % c for c in table))]
    return []


def symbols_of(elf):
    """The symbols of a linked program, by name."""
    names = subprocess.run(["llvm-nm", elf], stdout=subprocess.PIPE, text=True, check=True).stdout
    return {fields[2]: int(fields[0], 16) for fields in (line.split() for line in names.splitlines())
            if len(fields) == 3}


def report(runs, what):
    """Prints each run's problems, (label, problems) pairs as they come, and
    ends the process: status 1 where any run had one."""
    failed = 0
    for label, problems in runs:
        print("%s: %s" % (label, "; ".join(problems) if problems else "as it must"))
        failed += bool(problems)
    if failed:
        print("%d %s went wrong" % (failed, what))
    sys.exit(1 if failed else 0)


def program_of(exe):
    """VOKT.EXE's bytes, and the symbols of the program linked before
    objcopy, `vokt` beside it."""
    return open(exe, "rb").read(), symbols_of(os.path.join(os.path.dirname(os.path.abspath(exe)), "vokt"))


def main():
    image, symbols = program_of(sys.argv[1])
    runs = [("%-6s DOS %d" % (processor, version), check(image, processor, version, symbols))
            for processor in ("8086", "80286", "80386") for version in (1, 2, 5)]
    # The memory that DOS gave as the file asks, and less: the data
    # segment of 64 KB, then one paragraph short of it, then half of it.
    data_segment = LOAD + struct.unpack_from("<14H", image)[7]
    for paragraphs in (0x1000, 0xFFF, 0x800):
        runs.append(("80386  DOS 5, memory to %05Xh of the data segment" % (paragraphs * 16),
                     check(image, "80386", 5, symbols, data_segment + paragraphs)))
    report(runs, "runs of the start")


if __name__ == "__main__":
    main()
