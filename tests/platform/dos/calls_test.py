#!/usr/bin/python3
"""VOKT.EXE's files under a DOS that fails them as no DOS here can be made to.

Runs VOKT.EXE on the emulated core of start_test.py, as DOS 5.0 on an
80386, with a command line of its own, under a DOS whose file calls answer
as each row says: an open refused with an error code (a shared file, a
handle table full, a critical error answered with Fail), a handle that
IOCTL calls a device or fails on, standard output on the console or on
another device, reads that fail or give a few bytes at a time, writes that
fail or write less than asked (a full disk). Each row's standard output,
standard error and status are held against what they must be, byte for
byte; the listing itself against the host's build on the same library, its
lines ended in CR LF.

Usage: calls_test.py VOKT.EXE HOST-VOKT LIBRARY
"""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache of start_test beside the sources
import start_test  # noqa: E402
from start_test import Dos, r  # noqa: E402

FILE_HANDLE = 5              # the first handle after the five standard ones
NO_MORE_FILES = 18
PREFIX = None                # the output: the part of the listing that DOS wrote


class FileDos(Dos):
    """The emulated DOS with one library file, X.LBR, in the current
    folder, and the answers that a row gives for it."""

    def __init__(self, image, symbols, word, row, library):
        super().__init__(image, "80386", 5, symbols)
        # DOS leaves memory as it was: what the image does not fill holds
        # bytes of no meaning, not zeros.
        self.uc.mem_write(self.image_end, b"\xAA" * (start_test.linear(self.memory_top, 0) - self.image_end))
        # An 80386 has every instruction: the core runs freely, without a
        # look at each, to the parent's address or a bound of instructions.
        self.uc.hook_del(self.code_hook)
        self.step_limit = 20000000
        tail = row["tail"] if "tail" in row else b" " + word.encode()
        self.uc.mem_write(start_test.linear(start_test.PSP, 0x80), bytes([len(tail)]) + tail + b"\r")
        if "environment" in row:
            self.uc.mem_write(start_test.linear(start_test.ENVIRONMENT, 0), row["environment"])
        self.row = row
        self.library = library
        self.position = 0
        self.open_handles = set()
        self.errors = b""        # function 40h, handle 2
        self.writes = 0
        self.transfer_area = None
        self.patterns = []       # of find first, as given
        self.to_find = []
        self.extended_calls = 0  # of function 59h

    def answer(self, ax=None, carry=False, **registers):
        if ax is not None:
            self.uc.reg_write(r.UC_X86_REG_AX, ax)
        for name, value in registers.items():
            self.uc.reg_write(getattr(r, "UC_X86_REG_" + name.upper()), value)
        self.set_carry(carry)

    def interrupt(self, uc, number, _):
        ax = self.reg(r.UC_X86_REG_AX)
        ah, bx = ax >> 8, self.reg(r.UC_X86_REG_BX)
        if number != 0x21 or self.ended is not None or ah not in (0x1A, 0x4E, 0x4F, 0x3D, 0x43, 0x3E, 0x3F, 0x40, 0x44,
                                                                  0x42, 0x59):
            return super().interrupt(uc, number, _)
        row = self.row
        if ah == 0x59:
            # The extended error changes these registers; the program keeps
            # what it needs of them.
            for name in ("SI", "DI", "BP", "DS", "ES"):
                uc.reg_write(getattr(r, "UC_X86_REG_" + name), 0x5A5A)
            self.extended_calls += 1
            self.answer(row["extended"], cx=0x5A5A, dx=0x5A5A)
        elif ah == 0x42:
            # A move to the file's end (AL = 2, CX:DX = 0), which gives its
            # size in DX:AX; the row's "size", as a file past 64 KB may be.
            if bx not in self.open_handles or ax & 0xFF != 2 or self.reg(r.UC_X86_REG_CX) or self.reg(r.UC_X86_REG_DX):
                return self.fail("a seek %04Xh of handle %d" % (ax, bx))
            size = row.get("size", len(self.library))
            self.position = len(self.library)
            self.answer(size & 0xFFFF, dx=size >> 16)
        elif ah == 0x1A:
            self.transfer_area = start_test.linear(self.reg(r.UC_X86_REG_DS), self.reg(r.UC_X86_REG_DX))
        elif ah in (0x4E, 0x4F):
            if ah == 0x4E:
                pattern = self.text_at(self.reg(r.UC_X86_REG_DS), self.reg(r.UC_X86_REG_DX), b"\0")
                self.patterns.append(pattern)
                if "find" in row:
                    return self.answer(row["find"], carry=True)
                self.to_find = list(row.get("found", []))
            if not self.to_find:
                return self.answer(NO_MORE_FILES, carry=True)
            # The name's field of 13 bytes, as DOS fills it: here as the row
            # gives it, without a NUL where it fills the field.
            name = self.to_find.pop(0)
            uc.mem_write(self.transfer_area + 30, name + b"\0" * (13 - len(name)))
            self.answer(0)
        elif ah == 0x3D:
            if "open" in row:
                self.answer(row["open"], carry=True)
            else:
                self.open_handles.add(FILE_HANDLE)
                self.position = 0
                self.answer(FILE_HANDLE)
        elif ah == 0x43:
            self.answer(0, cx=row.get("attributes", 0x20))
        elif ah == 0x3E:
            if bx not in self.open_handles:
                return self.fail("a close of handle %d, which is not open" % bx)
            self.open_handles.remove(bx)
            self.answer(0)
        elif ah == 0x3F:
            if bx not in self.open_handles:
                return self.fail("a read of handle %d, which is not open" % bx)
            if "read" in row:
                return self.answer(row["read"], carry=True)
            count = min(self.reg(r.UC_X86_REG_CX), row.get("read_at_most", 0x10000))
            data = self.library[self.position:self.position + count]
            uc.mem_write(start_test.linear(self.reg(r.UC_X86_REG_DS), self.reg(r.UC_X86_REG_DX)), data)
            self.position += len(data)
            self.answer(len(data))
        elif ah == 0x44:
            if bx == FILE_HANDLE and "ioctl" in row:
                self.answer(row["ioctl"], carry=True)
            else:
                info = {FILE_HANDLE: row.get("device", 0), 1: row.get("console", 0)}.get(bx, 0)
                self.answer(0, dx=info)
        elif ah == 0x40:
            count = self.reg(r.UC_X86_REG_CX)
            data = bytes(uc.mem_read(start_test.linear(self.reg(r.UC_X86_REG_DS), self.reg(r.UC_X86_REG_DX)), count))
            if bx == 2:
                self.errors += data
                return self.answer(count)
            if bx != 1:
                return self.fail("a write to handle %d" % bx)
            self.writes += 1
            if self.writes > row.get("write_fails_at", self.writes) or self.writes > row.get("write_short_at",
                                                                                             self.writes):
                return self.fail("a write after the one that failed")
            if self.writes == row.get("write_fails_at"):
                return self.answer(row["write_error"], carry=True)
            if self.writes == row.get("write_short_at"):
                count -= 1
            self.output += data[:count]
            self.answer(count)


# A library of one sector whose one member ends at 78,080 bytes, past 64 KB:
# the size's high word counts.
FAR = (bytes([0]) + b" " * 11 + (0).to_bytes(2, "little") + (1).to_bytes(2, "little") + bytes(16)
       + bytes([0]) + b"FAR     COM" + (600).to_bytes(2, "little") + (10).to_bytes(2, "little") + bytes(16)
       + (bytes([0xFF]) + b" " * 11 + bytes(20)) * 2)


def rows(listing, listing_of, usage, need):
    load_error = b"vokt: Error  X.LBR, invalid or not found\r\n"
    cause = b"vokt: cannot read X.LBR: "
    # A command line of two words that fills the tail's 126 characters, and
    # the line of three that a shell gives whole in CMDLINE.
    tail = " x" + " " * 122 + " y"
    line = b"D:\\VOKT.EXE x" + b" " * 122 + b" y z"
    three = listing + listing.replace(b"X.LBR", b"Y.LBR") + listing.replace(b"X.LBR", b"Z.LBR")
    cut = b"vokt: the command line fills all 126 characters that DOS passes, and may have been cut\r\n"
    return [
        # A file with every attribute but a folder's: read-only, hidden,
        # system, archive.
        ("an open refused: access denied", {"open": 5, "attributes": 0x27}, load_error,
         cause + b"Permission denied\r\n", 1),
        ("a folder refused as access denied", {"open": 5, "attributes": 0x10}, load_error, b"", 1),
        ("a file not found", {"open": 2}, load_error, b"", 1),
        ("a path not found", {"open": 3}, load_error, b"", 1),
        ("no handle left", {"open": 4}, load_error, cause + b"Too many open files\r\n", 1),
        # A critical error answered with Fail, which DOS 3.0 and later
        # allow: its cause is the extended error, a drive not ready or
        # another.
        ("a drive not ready, answered with Fail", {"open": 83, "extended": 21}, load_error,
         cause + b"No medium found\r\n", 1),
        ("another critical error answered with Fail", {"open": 83, "extended": 31}, load_error,
         cause + b"Input/output error\r\n", 1),
        ("a read of a drive not ready", {"read": 83, "extended": 21}, load_error, cause + b"No medium found\r\n", 1),
        # A path that DOS cannot resolve, a share without a network among
        # them, is not found.
        ("a drive that is not there", {"open": 15}, load_error, b"", 1),
        ("a network path not found", {"open": 53}, load_error, b"", 1),
        ("a network name not found", {"open": 67}, load_error, b"", 1),
        ("a share where no network is loaded, as FreeDOS gives it", {"open": 1}, load_error, b"", 1),
        # A search that fails for a cause says it, and the run fails; one
        # that finds no path, drive or share finds nothing.
        ("a search refused", {"word": "*.lbr", "find": 5}, usage, b"vokt: cannot search .: Permission denied\r\n", 1),
        ("a search of a drive not ready", {"word": "b:*.lbr x", "find": 83, "extended": 21}, listing,
         b"vokt: cannot search B:: No medium found\r\n", 1),
        ("a search of no path", {"word": "sub\\*.lbr", "find": 3}, usage, b"vokt: no file matches sub\\*.lbr\r\n", 0),
        ("a search of no drive", {"word": "q:*.lbr", "find": 15}, usage, b"vokt: no file matches q:*.lbr\r\n", 0),
        ("a device", {"device": 0x80}, load_error, b"", 1),
        # The search's pattern, "C:", the folder and "*.*", holds a folder of
        # 122 characters at most; a longer one is not searched. Either finds
        # nothing, so that the run has no word left.
        ("a folder of 122 characters searched", {"word": "D" * 121 + "\\*",
                                                 "patterns": [b"C:" + b"D" * 121 + b"\\*.*"]}, usage,
         b"vokt: no file matches " + b"D" * 121 + b"\\*\r\n", 0),
        ("a folder of 123 characters not searched", {"word": "D" * 122 + "\\*", "patterns": []}, usage,
         b"vokt: no file matches " + b"D" * 122 + b"\\*\r\n", 0),
        # A name that fills its field of 13 bytes is taken as its first 12.
        ("a name found without its NUL", {"open": 2, "word": "*.lbr", "found": [b"ABCDEFGH.LBRX"]},
         b"vokt: Error  ABCDEFGH.LBR, invalid or not found\r\n", b"", 1),
        # On the console, as DOS's CON describes itself, a control byte of
        # a name shows as '?'.
        ("standard output the console", {"open": 2, "console": 0x80D3, "word": "a\x1bb"},
         b"vokt: Error  A?B.LBR, invalid or not found\r\n", b"", 1),
        # Any other character device shows what it gets too, or sends it on
        # to a terminal (AUX after CTTY AUX, PRN); only NUL shows nothing.
        ("standard output a device but no console", {"open": 2, "console": 0x80C0, "word": "a\x1bb"},
         b"vokt: Error  A?B.LBR, invalid or not found\r\n", b"", 1),
        ("standard output NUL", {"open": 2, "console": 0x8084, "word": "a\x1bb"},
         b"vokt: Error  A\x1bB.LBR, invalid or not found\r\n", b"", 1),
        # A file, whose low bits are its drive's number, here T:'s, 19.
        ("standard output a file on T:", {"open": 2, "console": 0x0013, "word": "a\x1bb"},
         b"vokt: Error  A\x1bB.LBR, invalid or not found\r\n", b"", 1),
        ("IOCTL fails on the handle", {"ioctl": 6}, load_error, cause + b"Bad file descriptor\r\n", 1),
        ("a read fails", {"read": 5}, load_error, cause + b"Permission denied\r\n", 1),
        ("reads of 7 bytes at a time", {"read_at_most": 7}, listing, b"", 0),
        ("reads of 1 byte at a time", {"read_at_most": 1}, listing, b"", 0),
        # Libraries shorter than their directories say, read 7 bytes at a time.
        ("20 bytes of a library", {"cut": 20, "read_at_most": 7}, listing_of(20), b"", 1),
        ("a directory cut short", {"cut": 200, "read_at_most": 7}, listing_of(200), b"", 1),
        ("the members cut short", {"cut": 300, "read_at_most": 7}, listing_of(300),
         b"vokt: X.LBR is shorter than its directory says: its members need %d bytes, the file holds 300\r\n" % need, 0),
        # A member past 64 KB, against a size of two words: a byte short,
        # and whole.
        ("a file past 64 KB a byte short", {"library": FAR, "size": 78079}, listing_of(128, of=FAR),
         b"vokt: X.LBR is shorter than its directory says: its members need 78080 bytes, the file holds 78079\r\n", 0),
        ("a file past 64 KB, whole", {"library": FAR, "size": 78080}, listing_of(128, of=FAR), b"", 0),
        # The size in two words: a file of 64 KB and more is no shorter.
        ("a file past 64 KB", {"cut": 300, "size": 0x10000}, listing_of(300), b"", 0),
        ("a file a byte short, in two words", {"cut": 300, "size": need - 1}, listing_of(300),
         b"vokt: X.LBR is shorter than its directory says: its members need %d bytes, the file holds %d\r\n"
         % (need, need - 1), 0),
        # CMDLINE after 300 bytes of another variable.
        ("a full tail and its line in CMDLINE", {"word": tail[1:], "environment": b"PATH=C:\\" + b"X" * 292
                                                 + b"\0CMDLINE=" + line + b"\0\0"}, three, b"", 0),
        ("a full tail and its line in CMDLINE, the first variable",
         {"word": tail[1:], "environment": b"CMDLINE=" + line + b"\0PATH=C:\\\0\0"}, three, b"", 0),
        ("a full tail without CMDLINE", {"word": tail[1:]}, b"", cut, 1),
        ("a full tail and another line in CMDLINE",
         {"word": tail[1:], "environment": b"CMDLINE=D:\\VOKT.EXE x y z\0\0"}, b"", cut, 1),
        ("a full tail and XCMDLINE, another variable",
         {"word": tail[1:], "environment": b"XCMDLINE=" + line + b"\0\0"}, b"", cut, 1),
        ("a full tail and CMDLINEX, another variable",
         {"word": tail[1:], "environment": b"CMDLINEX=" + line + b"\0\0"}, b"", cut, 1),
        ("a full tail and BMDLINE, another variable",
         {"word": tail[1:], "environment": b"BMDLINE=" + line + b"\0\0"}, b"", cut, 1),
        ("a full tail and CMDLINE empty", {"word": tail[1:], "environment": b"CMDLINE=\0\0"}, b"", cut, 1),
        # What follows the environment's end, DOS 3's count of strings and
        # the program's path, here a text like a variable, is no variable.
        ("a full tail and CMDLINE past the environment's end",
         {"word": tail[1:], "environment": b"PATH=C:\\\0\0\1\0CMDLINE=" + line + b"\0\0"}, b"", cut, 1),
        # As many words as the tail can hold, one a character apart: 61
        # patterns that find nothing, then x.
        ("a tail full of words", {"tail": b"* " * 61 + b"x"}, listing, b"vokt: no file matches *\r\n" * 61, 0),
        # Memory runs out in the search of 2,500 files: the new handler's
        # abort, its text on standard error, and status 32767, of which DOS
        # keeps 255.
        ("memory that runs out", {"word": "*.lbr", "found": [b"F%07d.LBR" % i for i in range(2500)]}, b"",
         b"\r\nABORT:- vokt: not enough memory.\r\n", 255),
        # Two searches of 500 files each fit only if the first gives its
        # memory back: 1,000 names, too many to list.
        ("two searches in the memory of one", {"word": "*.lbr *.lbr", "found": [b"F%07d.LBR" % i for i in range(500)]},
         b"vokt: Program only allows 128 input names,\r\n      and 1000 names are present.  Please cut\r\n"
         b"      down on size of input list.\r\n", b"", 1),
        # What DOS wrote stands, and nothing after it.
        ("the disk fills at the first write", {"write_short_at": 1}, PREFIX,
         b"vokt: cannot write standard output: No space left on device\r\n", 1),
        ("a write fails at the second write", {"write_fails_at": 2, "write_error": 5}, PREFIX,
         b"vokt: cannot write standard output: Permission denied\r\n", 1),
    ]


def main():
    image, symbols = start_test.program_of(sys.argv[1])
    library = open(sys.argv[3], "rb").read()

    def listing_of(size, words=("x",), of=library):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "X.LBR"), "wb") as f:
                f.write(of[:size])
            host = subprocess.run([os.path.abspath(sys.argv[2])] + list(words), cwd=folder, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL)
        return host.stdout.replace(b"\n", b"\r\n")
    listing = listing_of(len(library))
    # Where the members of the library end, by the host's build of the
    # same code, from its line for a library cut to its directory.
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "X.LBR"), "wb") as f:
            f.write(library[:300])
        host = subprocess.run([os.path.abspath(sys.argv[2]), "x"], cwd=folder, stderr=subprocess.PIPE,
                              stdout=subprocess.DEVNULL)
    need = int(host.stderr.split(b" need ")[1].split(b" ")[0])

    def run(row, out, err, status):
        of = row.get("library", library)
        dos = FileDos(image, symbols, row.get("word", "x"), row, of[:row.get("cut", len(of))])
        failure = dos.run(dos.entry, dos.step_limit)
        if failure is not None:
            return [failure]
        problems = []
        if out is PREFIX and not (dos.output and listing.startswith(dos.output) and dos.output != listing):
            problems.append("standard output %r, not a part of the listing" % dos.output)
        elif out is not PREFIX and dos.output != out:
            problems.append("standard output %r, not %r" % (dos.output, out))
        if dos.errors != err:
            problems.append("standard error %r, not %r" % (dos.errors, err))
        if dos.ended != ("4Ch", status):
            problems.append("it ended by %s, not with status %d" % (dos.ended, status))
        if "patterns" in row and dos.patterns != row["patterns"]:
            problems.append("searches of %r, not %r" % (dos.patterns, row["patterns"]))
        if dos.open_handles:
            problems.append("the library's handle was left open")
        if dos.extended_calls != (1 if "extended" in row else 0):
            problems.append("%d calls of the extended error" % dos.extended_calls)
        return problems

    start_test.report(((name, run(row, out, err, status))
                       for name, row, out, err, status in rows(listing, listing_of, listing_of(0, ()), need)), "rows")


if __name__ == "__main__":
    main()
