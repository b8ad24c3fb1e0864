#!/usr/bin/env python3
"""VOKT.EXE on a real DOS kernel and shell: FreeDOS booted by QEMU.

    freedos_test.py --exe VOKT.EXE --readme README.TXT --host VOKT --floppy IMG [--corpus DIR]

Each run boots a copy of the FreeDOS floppy (A:), whose AUTOEXEC.BAT is
the suite's rows, with a hard disk C: of one FAT16 partition that holds
VOKT.EXE and the libraries, and an empty second floppy drive B:. Every
row writes its output and its ERRORLEVEL to files on C:, and the last
line runs a program of six bytes that writes to QEMU's isa-debug-exit
port, which ends the machine. The files are read back with mtype and
held against the host's own build (HOST), run over the same files, with
CR LF line ends. The README's examples, its catalogue batch and its
ERRORLEVEL batch are read from README.TXT itself. A machine that has not
ended within its time limit fails, and its screen is kept in the work
folder (QEMU's screendump). Three boots: as FreeDOS reports itself (DOS
7.10), and with CONFIG.SYS's VERSION=2.0 and VERSION=1.10.

Needs: qemu-system-i386, mtools, dosfstools.
"""
import argparse
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

MEGABYTE = 1024 * 1024
DISK_SIZE = 32 * MEGABYTE
PARTITION_START = 2048  # sectors of 512 bytes: the partition at 1 MB
SECTOR = 512
# mov al, 0; out 0F4h, al; int 20h: QEMU ends with status (0 << 1) | 1.
EXIT_COM = bytes([0xB0, 0x00, 0xE6, 0xF4, 0xCD, 0x20])
QEMU_EXIT_STATUS = 1
TIME_LIMIT = 120

failures = []


def check(name, got, wanted):
    if got == wanted:
        print(f"  ok   {name}")
    else:
        print(f"  FAIL {name}\n       wanted {wanted!r}\n       got    {got!r}")
        failures.append(name)


def crlf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def mtools_env():
    return dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLS_NO_VFAT="1")


def make_disk(path, files):
    """A disk of one FAT16 partition holding `files` (DOS path: bytes), in
    the order given, which is the order of their directory entries."""
    with open(path, "wb") as disk:
        disk.truncate(DISK_SIZE)
        mbr = bytearray(SECTOR)
        count = DISK_SIZE // SECTOR - PARTITION_START
        # Active, type 0Eh (FAT16 reached by LBA); CHS fields left at their maximum.
        mbr[446:462] = struct.pack("<B3sB3sII", 0x80, b"\xfe\xff\xff", 0x0E, b"\xfe\xff\xff", PARTITION_START, count)
        mbr[510:512] = b"\x55\xaa"
        disk.write(mbr)
    subprocess.run(["mkfs.fat", "-F", "16", "--offset", str(PARTITION_START), "-h", str(PARTITION_START), path,
                    str(count * SECTOR // 1024)], check=True, stdout=subprocess.DEVNULL)
    put_files(f"{path}@@{PARTITION_START * SECTOR}", files)


def put_files(image, files):
    with tempfile.TemporaryDirectory() as stage:
        for dos_path, data in files.items():
            parts = dos_path.split("\\")
            for depth in range(1, len(parts)):
                folder = "::" + "/".join(parts[:depth])
                subprocess.run(["mmd", "-D", "s", "-i", image, folder], env=mtools_env(), stderr=subprocess.DEVNULL)
            local = os.path.join(stage, "file")
            with open(local, "wb") as f:
                f.write(data)
            subprocess.run(["mcopy", "-o", "-i", image, local, "::" + "/".join(parts)], check=True, env=mtools_env())


def read_dos(image, dos_path):
    result = subprocess.run(["mtype", "-i", image, "::" + dos_path.replace("\\", "/")], capture_output=True,
                            env=mtools_env())
    return result.stdout if result.returncode == 0 else None


def boot(work, floppy, disk_files, floppy_files, lines, version=None, time_limit=TIME_LIMIT):
    """Boots FreeDOS with the batch `lines` as AUTOEXEC.BAT; returns the
    image of C: to read the results from and what the console received, or
    (None, None) when the machine did not end in time."""
    disk = os.path.join(work, "c.img")
    make_disk(disk, dict(disk_files, **{"EXIT.COM": EXIT_COM}))
    boot_floppy = os.path.join(work, "a.img")
    shutil.copyfile(floppy, boot_floppy)
    os.chmod(boot_floppy, 0o644)
    config = "SWITCHES=/N\r\nFILES=20\r\nBUFFERS=20\r\nSHELL=A:\\COMMAND.COM /E:1024 /P\r\n"
    if version:
        config += f"VERSION={version}\r\n"
    # CTTY AUX: the console is the serial port, which QEMU writes to a file,
    # so that what a run writes there (standard error, a batch's ECHO, a
    # prompt) is kept.
    batch = "@ECHO OFF\r\nCTTY AUX\r\nPATH C:\\BIN\r\nC:\r\nCD \\\r\nMD C:\\OUT\r\n"
    batch += "".join(l + "\r\n" for l in lines)
    batch += "C:\\EXIT.COM\r\n"
    put_files(boot_floppy, dict(floppy_files, **{"CONFIG.SYS": config.encode(), "AUTOEXEC.BAT": batch.encode()}))
    monitor = os.path.join(work, "monitor")
    console = os.path.join(work, f"console-{version or 'default'}.txt")
    qemu = subprocess.Popen(
        ["qemu-system-i386", "-cpu", "486", "-m", "4", "-display", "none", "-nodefaults", "-vga", "std",
         "-drive", f"if=floppy,index=0,format=raw,file={boot_floppy}", "-drive", "if=floppy,index=1",
         "-drive", f"if=ide,index=0,format=raw,file={disk}", "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
         "-boot", "a", "-monitor", f"unix:{monitor},server,nowait", "-serial", f"file:{console}"],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        status = qemu.wait(time_limit)
    except subprocess.TimeoutExpired:
        screen = os.path.join(work, f"screen-{version or 'default'}.ppm")
        try:
            with socket.socket(socket.AF_UNIX) as s:
                s.connect(monitor)
                s.sendall(f"screendump {screen}\n".encode())
                time.sleep(1)
        except OSError:
            pass
        qemu.kill()
        qemu.wait()
        print(f"  FAIL the machine did not end within {time_limit} s; its screen: {screen}")
        failures.append(f"time limit ({version or 'DOS 7.10'})")
        return None, None
    if status != QEMU_EXIT_STATUS:
        print(f"  FAIL QEMU ended with {status}: {qemu.stderr.read().decode(errors='replace')}")
        failures.append("QEMU's status")
        return None, None
    return f"{disk}@@{PARTITION_START * SECTOR}", open(console, "rb").read()


def console_part(console, mark):
    """What the console received between ECHO [MARK] and ECHO [/MARK]."""
    start = console.find(f"[{mark}]\r\n".encode())
    end = console.find(f"[/{mark}]\r\n".encode())
    return console[start + len(mark) + 4:end] if 0 <= start < end else None


class Rows:
    """Command lines, each with its output and its ERRORLEVEL to files of C:\\OUT."""

    def __init__(self):
        self.lines = []
        self.count = 0

    def add(self, command, output=None):
        n = self.count
        self.count += 1
        target = output or f"C:\\OUT\\O{n}.TXT"
        self.lines.append(command if output else f"{command} > {target}")
        # No blank before '>': ECHO would write it into the file.
        self.lines.append(f"ECHO %ERRORLEVEL%> C:\\OUT\\S{n}.TXT")
        return n, target

    def result(self, image, row):
        n, target = row
        out = read_dos(image, target[2:] if target[1] == ":" else target)
        status = read_dos(image, f"OUT\\S{n}.TXT")
        return out, status.strip().decode() if status is not None else None


def host_run(host, folder, words):
    result = subprocess.run([host] + words, cwd=folder, capture_output=True)
    return crlf(result.stdout), str(result.returncode)


def host_example(host, mirror, command):
    """What an example of the README lists, by the host's build in the
    mirror of C:, where drive A is the current folder: a path from the root
    of drive A (A:\\CPM\\) is the same path from the current folder there,
    shown with its backslash."""
    words = command.split()[1:]
    rooted = [w.startswith("A:\\") for w in words]
    out, status = host_run(host, mirror, [w.replace("A:\\", "A:", 1) for w in words])
    if any(rooted):
        out = out.replace(b"Library: A:", b"Library: A:\\")
    return out, status


def readme_parts(readme):
    text = open(readme, encoding="ascii").read().replace("\r\n", "\n")
    examples = re.findall(r"^  C>(VOKT .*?)(?:  +\S.*)?$", text, re.M)
    catalog = re.search(r"^  (FOR %%F IN \(\*\.LBR\) DO VOKT %%F >> CATALOG\.TXT)$", text, re.M).group(1)
    # The FOR line that calls ONELIB.BAT, and ONELIB.BAT's two lines.
    calling = re.search(r"^  (FOR %%F IN \(\*\.LBR\) DO CALL ONELIB\.BAT %%F)$", text, re.M).group(1)
    onelib = re.search(r"^with ONELIB.BAT:\n\n  (VOKT .*)\n  (IF ERRORLEVEL 1 .*)$", text, re.M)
    catalog = (catalog, calling, onelib.group(1) + "\r\n" + onelib.group(2) + "\r\n")
    errorlevel = re.search(r"^(  @ECHO OFF\n  VOKT %1 > LIST\.TXT\n.*?\n  :END)$", text, re.M | re.S).group(1)
    batch = "".join(line[2:] + "\r\n" for line in errorlevel.split("\n"))
    return examples, catalog, batch


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--readme", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--floppy", required=True)
    parser.add_argument("--corpus")
    parser.add_argument("--work", help="the folder for the images and screens (kept)")
    parser.add_argument("--library", action="append", default=[], help="NAME=FILE: a library of the examples")
    parser.add_argument("--time-limit", type=int, default=TIME_LIMIT, help="seconds for each boot")
    args = parser.parse_args()
    args.host = os.path.abspath(args.host)
    work = args.work or tempfile.mkdtemp(prefix="vokt-freedos-")
    os.makedirs(work, exist_ok=True)
    examples, (catalog, calling, onelib), errorlevel_batch = readme_parts(args.readme)
    exe = open(args.exe, "rb").read()
    libraries = {}
    for given in args.library:
        name, path = given.split("=", 1)
        libraries[name] = open(path, "rb").read()
    corpus = sorted(os.listdir(args.corpus)) if args.corpus and os.path.isdir(args.corpus) else []

    # C: and the host's mirror of it hold the same files; A: holds the
    # examples' libraries too, for the examples that name drive A.
    example_files = {name: data for name, data in libraries.items()}
    odd_files = {"ODD\\NOTLIB.LBR": b"This is no library.\r\n" * 4, "ODD\\6502DASM.LBR": libraries["ONE.LBR"],
                 "FOLDER.LBR\\INSIDE.TXT": b"A folder named like a library.\r\n",
                 "FAILS\\ONE.LBR": libraries["ONE.LBR"], "FAILS\\BAD.LBR": b"no library\r\n"}
    corpus_files = {f"CORPUS\\C{i:02}.LBR": open(os.path.join(args.corpus, name), "rb").read()
                    for i, name in enumerate(corpus, 1)}
    disk_files = dict({"BIN\\VOKT.EXE": exe, "ERRTEST.BAT": errorlevel_batch.encode(),
                       "FAILS\\ONELIB.BAT": onelib.encode()}, **example_files, **odd_files, **corpus_files)
    mirror = os.path.join(work, "mirror")
    shutil.rmtree(mirror, ignore_errors=True)
    for dos_path, data in dict(example_files, **odd_files, **corpus_files).items():
        path = os.path.join(mirror, *dos_path.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    started = time.monotonic()
    print("== FreeDOS as it reports itself (DOS 7.10)")
    rows = Rows()
    example_rows = []
    for example in examples:
        redirect = re.match(r"(VOKT .*?) > (\S+)$", example)
        if redirect:
            example_rows.append((example, rows.add(example, "C:\\" + redirect.group(2)), redirect.group(1)))
        else:
            example_rows.append((example, rows.add(example), example))
    rows.lines += ["CD \\CORPUS", catalog, "CD \\"]
    rows.lines += ["CD \\FAILS", calling, "CD \\"]
    rows.lines += ["ECHO [GOOD]", "CALL C:\\ERRTEST.BAT ONE", "ECHO [/GOOD]", "COPY LIST.TXT C:\\OUT\\LIST1.TXT > NUL"]
    rows.lines += ["ECHO [BAD]", "CALL C:\\ERRTEST.BAT MISSING", "ECHO [/BAD]", "COPY LIST.TXT C:\\OUT\\LIST2.TXT > NUL"]
    # The console: no "Abort, Retry, Fail?" for the empty drive; no cause
    # for a folder named like a library, which is no file.
    rows.lines += ["ECHO [EMPTY]", "VOKT B:X > NUL", "ECHO [/EMPTY]"]
    rows.lines += ["ECHO [FOLDER]", "VOKT FOLDER > NUL", "ECHO [/FOLDER]"]
    rows.lines += ["ECHO [SERVER]", "VOKT \\\\SERVER\\X > NUL", "ECHO [/SERVER]"]
    words_rows = [(words, rows.add("VOKT " + words)) for words in
                  ["ODD\\6502DASMXYZ", "ODD\\6502DASMXYZ.LBRX", "ODD\\NOTLIB", "NUL", "con.lbr", "B:X", "B:*.LBR",
                   "ONE", "A:*.LBR", "ONE"]]
    image, console = boot(work, args.floppy, disk_files, libraries, rows.lines, time_limit=args.time_limit)
    if image:
        for example, row, words in example_rows:
            check(f"README: {example}", rows.result(image, row), host_example(args.host, mirror, words))
        catalogue = b"".join(host_run(args.host, os.path.join(mirror, "CORPUS"), [f"C{i:02}.LBR"])[0]
                             for i in range(1, len(corpus) + 1))
        check(f"README: CATALOG.BAT over {len(corpus)} real libraries", read_dos(image, "CORPUS\\CATALOG.TXT"),
              catalogue)
        check("README: the FOR line that calls ONELIB.BAT, its catalogue and FAILED.TXT",
              (read_dos(image, "FAILS\\CATALOG.TXT"), read_dos(image, "FAILS\\FAILED.TXT")),
              (host_run(args.host, os.path.join(mirror, "FAILS"), ["ONE.LBR"])[0]
               + host_run(args.host, os.path.join(mirror, "FAILS"), ["BAD.LBR"])[0], b"BAD.LBR\r\n"))
        check("README: the ERRORLEVEL batch, a good library",
              (console_part(console, "GOOD"), read_dos(image, "OUT\\LIST1.TXT")),
              (b"Listed.\r\n", host_run(args.host, mirror, ["ONE"])[0]))
        check("README: the ERRORLEVEL batch, a missing library",
              (console_part(console, "BAD"), read_dos(image, "OUT\\LIST2.TXT")),
              (b"VOKT failed; see LIST.TXT.\r\n", b"vokt: Error  MISSING.LBR, invalid or not found\r\n"))
        expected = {
            # DOS cuts each part to 8.3: the name shown is the file opened.
            "ODD\\6502DASMXYZ": host_run(args.host, mirror, ["ODD\\6502DASM"]),
            "ODD\\6502DASMXYZ.LBRX": host_run(args.host, mirror, ["ODD\\6502DASM"]),
            "ODD\\NOTLIB": host_run(args.host, mirror, ["ODD\\NOTLIB"]),
            "NUL": (b"vokt: Error  NUL.LBR, invalid or not found\r\n", "1"),
            "con.lbr": (b"vokt: Error  CON.LBR, invalid or not found\r\n", "1"),
            # The empty drive: Fail, no prompt, and the library fails like a missing one.
            "B:X": (b"vokt: Error  B:X.LBR, invalid or not found\r\n", "1"),
            "B:*.LBR": host_run(args.host, mirror, []),
            "A:*.LBR": host_run(args.host, mirror, ["A:*.LBR"]),
            # After a search of another drive, C: is current again.
            "ONE": host_run(args.host, mirror, ["ONE"]),
        }
        for words, row in words_rows:
            check(f"VOKT {words}", rows.result(image, row), expected[words])
        # FreeDOS gives an open that its critical error handler failed as
        # "path not found" (3), which names no other cause.
        check("VOKT B:X: no prompt on the console, nor anything else", console_part(console, "EMPTY"), b"")
        check("VOKT FOLDER: a folder named FOLDER.LBR says nothing on the console", console_part(console, "FOLDER"),
              b"")
        # A share, on a DOS without a network, is a path that DOS cannot
        # resolve: not found, with no cause.
        check("VOKT \\\\SERVER\\X: nothing on the console", console_part(console, "SERVER"), b"")

    print("== FreeDOS as DOS 2.0 (VERSION=2.0)")
    rows = Rows()
    dos2 = [(words, rows.add("VOKT " + words)) for words in ["B:X", "ONE", "B:*.LBR", "ONE"]]
    rows.lines += ["ECHO [EMPTY]", "VOKT B:X > NUL", "ECHO [/EMPTY]"]
    image, console = boot(work, args.floppy, disk_files, libraries, rows.lines, "2.0", args.time_limit)
    if image:
        for words, row in dos2:
            check(f"VOKT {words}", rows.result(image, row),
                  (b"vokt: Error  B:X.LBR, invalid or not found\r\n", "1") if words == "B:X"
                  else host_run(args.host, mirror, [] if words == "B:*.LBR" else [words]))
        # FreeDOS gives an open that its critical error handler failed as
        # "path not found" (3), which names no other cause.
        check("VOKT B:X: no prompt on the console, nor anything else", console_part(console, "EMPTY"), b"")

    print("== FreeDOS as DOS 1.10 (VERSION=1.10)")
    rows = Rows()
    dos1 = rows.add("VOKT ONE")
    image, console = boot(work, args.floppy, disk_files, libraries, rows.lines, "1.10", args.time_limit)
    if image:
        # DOS 1 has no exit status: the refusal ends through INT 20h.
        check("VOKT ONE: the refusal", rows.result(image, dos1), (b"vokt: needs MS-DOS 2.0 or later.\r\n", "0"))

    print(f"FreeDOS suite: {len(failures)} failed, {time.monotonic() - started:.1f} s")
    if failures:
        print(f"the images, consoles and screens are kept in {work}")
    elif not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
