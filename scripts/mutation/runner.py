"""The runner: copies of the tree, their builds, and the suites of each
system that a fault is tried under, quick ones first."""
import concurrent.futures
import os
import re
import shutil
import signal
import subprocess
import sys
import threading

from . import ROOT, SHARED
from .ledger import joined, key

WORK = os.path.join(ROOT, "build", "mutants")
COPIED = ["CMakeLists.txt", "CMakePresets.json", "cmake", "src", "tests", "doc", "LICENSE", "README.md"]
PROGRAM = ["vokt"]
TESTS = ["vokt_unit_tests", "vokt_e2e_tests", "vokt_dos_runtime_tests", "vokt_posix_tests"]
# A suite's programs report only failures, and stop at the first: a fault
# is caught by one.
QUIET_FAST = ["--gtest_brief=1", "--gtest_fail_fast"]


def same_content_tree(source, target):
    """Makes target hold what source holds, writing only the files whose
    bytes differ (a file written gets the time of now, so that a file put
    back as it was is newer than an object built from a fault in it), and
    removing what source does not hold."""
    for directory, folders, files in os.walk(source):
        relative = os.path.relpath(directory, source)
        into = os.path.normpath(os.path.join(target, relative))
        os.makedirs(into, exist_ok=True)
        present = set(os.listdir(into))
        for name in present - set(folders) - set(files):
            gone = os.path.join(into, name)
            shutil.rmtree(gone) if os.path.isdir(gone) and not os.path.islink(gone) else os.remove(gone)
        for name in files:
            bytes_ = open(os.path.join(directory, name), "rb").read()
            path = os.path.join(into, name)
            if not os.path.isfile(path) or open(path, "rb").read() != bytes_:
                with open(path, "wb") as f:
                    f.write(bytes_)


def memory_gb():
    try:
        for line in open("/proc/meminfo"):
            if line.startswith("MemAvailable:"):
                return int(line.split()[1]) // (1024 * 1024)
    except OSError:
        pass
    return 4


class Copy:
    """A copy of the tree with its two builds, for one worker at a time."""

    def __init__(self, number):
        self.tree = os.path.join(WORK, "tree%d" % number)
        self.lock = threading.Lock()
        os.makedirs(self.tree, exist_ok=True)
        for name in COPIED:
            source, target = os.path.join(ROOT, name), os.path.join(self.tree, name)
            if os.path.isdir(source):
                same_content_tree(source, target)
            elif not os.path.exists(target) or open(source, "rb").read() != open(target, "rb").read():
                shutil.copyfile(source, target)
        self.builds = {}
        self.baseline = {}
        self.build_jobs = 1

    def build(self, kind, targets, timeout):
        """Builds the targets: (directory, "built"), (directory, "nothing")
        when none of them needed anything, or (None, "failed"). The kinds
        "dos" and "windows" are the project's presets of those systems."""
        directory = os.path.join(self.tree, "build-" + kind)
        if kind in OTHER_SYSTEMS:
            directory = os.path.join(self.tree, "build", kind)
            if kind not in self.builds:
                configured = subprocess.run(["cmake", "--preset", kind], cwd=self.tree, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
                if configured.returncode != 0:
                    return None, "failed"
                self.builds[kind] = directory
        elif kind not in self.builds:
            # As the test builds are: with the code's asserts.
            options = ["-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DVOKT_TESTS=ON", "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1",
                       "-DVOKT_STATIC_RUNTIME=OFF", "-DVOKT_ASSERTS=ON"]
            if kind == "sanitize":
                options += ["-DCMAKE_CXX_COMPILER=clang++", "-DCMAKE_C_COMPILER=clang", "-DVOKT_SANITIZE=address,undefined"]
            subprocess.run(["cmake", "-S", self.tree, "-B", directory, "-G", "Ninja"] + options,
                           stdout=subprocess.DEVNULL, check=True)
            self.builds[kind] = directory
        try:
            done = subprocess.run(["cmake", "--build", directory, "-j", str(self.build_jobs), "--target"] + targets,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=timeout, text=True)
        except subprocess.TimeoutExpired:
            return None, "failed"
        if done.returncode != 0:
            if os.environ.get("MUTANTS_DEBUG"):
                print("not built:", done.returncode, done.stdout[-300:], file=sys.stderr)
            return None, "failed"
        return directory, "nothing" if "no work to do" in done.stdout else "built"

    def passes(self, directory, timeout, report=None):
        """Whether the suite passes; a run over the time limit fails. With
        a list as `report`, a failing test's output goes into it."""
        for test in TESTS:
            # In a session of its own, so that a fault that loops is ended
            # with every process it started (death tests, the program).
            output = subprocess.PIPE if report is not None else subprocess.DEVNULL
            run = subprocess.Popen([os.path.join(directory, "tests", test)] + QUIET_FAST, stdout=output,
                                   stderr=subprocess.STDOUT, cwd=directory, start_new_session=True, text=True,
                                   errors="replace")
            try:
                out, _ = run.communicate(timeout=timeout)
                status = run.returncode
            except subprocess.TimeoutExpired:
                out, status = "(over %d seconds)" % timeout, None
            try:
                os.killpg(run.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            run.wait()
            if status != 0:
                if report is not None:
                    report.append("%s (status %s):\n%s" % (test, status, "\n".join((out or "").splitlines()[-60:])))
                return False
        return True


BUILD_TIMEOUT = 600
# The systems besides the host whose builds and suites run here: each
# build's targets, and the host's targets that its suites need.
OTHER_SYSTEMS = {"dos": (["vokt"], ["vokt", "vokt_dos_tests"]),
                 "windows": (["vokt", "vokt_in_folder"], ["vokt_wine_tests"])}
SUITE_TIMEOUT = 300
CORPUS = os.path.join(SHARED, "corpus")
FLOPPY = os.path.join(SHARED, "dos", "freedos-boot.img")


def run_suite(command, environment, timeout):
    """Whether a suite's command passes within its time limit, in a session
    of its own, ended with every process that it started."""
    run = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment,
                           start_new_session=True)
    try:
        status = run.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        status = None
    try:
        os.killpg(run.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    run.wait()
    return status == 0


def script(path):
    """A script of the tree run by the interpreter its first line names:
    the copies of the tree keep no file modes."""
    first = open(path, encoding="utf-8").readline()
    return first[2:].split() + [path]


# The DOSBox rows that bear most on a file of the DOS build's own, run
# before the whole suite; for any other file, the rows of names and drives.
DOS_ROWS = {
    "src/platform/dos/start.S": "TheUsersDriveStaysCurrent:DosOneIsRefused:MemoryThatRunsOut*",
    "src/platform/dos/cxx.cpp": "WordsAreSplitAtBlanksAndTabs:ALineLongerThanDosPassesIsRefused:MemoryThatRunsOut*",
    "src/platform/dos/tail.cpp": "WordsAreSplitAtBlanksAndTabs:ALineLongerThanDosPassesIsRefused",
    "src/platform/dos/tail.h": "WordsAreSplitAtBlanksAndTabs:ALineLongerThanDosPassesIsRefused",
    "src/platform/dos/heap.c": "MemoryThatRunsOut*:AThousandFilesInAFolder",
    "src/platform/dos/heap.h": "MemoryThatRunsOut*:AThousandFilesInAFolder",
    "src/platform/dos/libc.c": "MemoryThatRunsOut*:AThousandFilesInAFolder:RedirectedOutputKeepsEveryByte",
    "src/platform/dos/vokt.ld": "MemoryThatRunsOut*:AThousandFilesInAFolder:DosOneIsRefused",
}
OTHER_DOS_ROWS = "ExpansionWithDrives:NamesOnDrivesAndInAnyCase:NamesAreShownAsDosCutsThem:DevicesAreNotLibraries"


def dos_rows(suite, path):
    """The names of the DOSBox rows for a file, each pattern of DOS_ROWS
    checked against the suite's own list of tests: a pattern that matches
    none (a test renamed, a pattern mistyped) stops the run."""
    listed = subprocess.run([suite, "--gtest_list_tests"], stdout=subprocess.PIPE, text=True, check=True).stdout
    tests = [line.strip() for line in listed.splitlines() if line.startswith("  ")]
    patterns = DOS_ROWS.get(path, OTHER_DOS_ROWS).split(":")
    for pattern in patterns:
        regex = re.compile("^" + re.escape(pattern).replace("\\*", ".*") + "$")
        if not any(regex.match(test) for test in tests):
            raise RuntimeError("DOS_ROWS: %s matches no test of %s" % (pattern, os.path.basename(suite)))
    return ["Dos." + pattern for pattern in patterns]


def system_stages(copy, kind, system_build, host_build, path):
    """The stages of a system's suites, quick ones first: lists of commands
    with their environments. The first stage of DOS is the emulated core,
    the next the DOSBox rows that bear most on the file."""
    tree = copy.tree
    if kind == "dos":
        exe = os.path.join(system_build, "VOKT.EXE")
        env = dict(os.environ, VOKT_DOS_EXE=exe, VOKT_DOS_README=os.path.join(tree, "doc", "README-dos.txt"))
        if os.path.isdir(CORPUS):
            env["VOKT_CORPUS"] = CORPUS
        dosbox = [os.path.join(host_build, "tests", "vokt_dos_tests")] + QUIET_FAST
        emulated = os.path.join(tree, "tests", "platform", "dos")
        rows = "--gtest_filter=" + ":".join(dos_rows(dosbox[0], path))
        stages = [[(script(os.path.join(emulated, "link_test.py")) + [os.path.join(tree, "src", "platform", "dos", "vokt.ld")],
                    env),
                   (script(os.path.join(emulated, "start_test.py")) + [exe], env),
                   (script(os.path.join(emulated, "calls_test.py")) + [exe, os.path.join(host_build, "vokt"),
                                                                     os.path.join(ROOT, "examples", "PLAIN.LBR")],
                    env)],
                  [(dosbox + [rows], env)],
                  [(dosbox, env)],
                  [(dosbox, dict(env, VOKT_DOS_VERSION="2 0"))]]
        if os.path.isfile(FLOPPY):
            examples = os.path.join(ROOT, "examples")
            freedos = script(os.path.join(tree, "tests", "dos", "freedos_test.py")) + ["--exe", exe, "--readme",
                       env["VOKT_DOS_README"], "--host", os.path.join(host_build, "vokt"), "--floppy", FLOPPY,
                       "--library", "ONE.LBR=%s/PLAIN.LBR" % examples, "--library", "TWO.LBR=%s/DATED.LBR" % examples,
                       "--library", "OLDONE.LBR=%s/PLAIN.LBR" % examples,
                       "--library", "CPM\\X.LBR=%s/DATED.LBR" % examples]
            if os.path.isdir(CORPUS):
                freedos += ["--corpus", CORPUS]
            stages[-1].append((freedos, env))
        return stages
    env = dict(os.environ, VOKT_EXE=os.path.join(system_build, "vokt.exe"),
               VOKT_IN_FOLDER=os.path.join(system_build, "vokt_in_folder.exe"))
    return [[([os.path.join(host_build, "tests", "vokt_wine_tests")] + QUIET_FAST, env)]]


def system_passes(copy, kind, timeout, path):
    """'passes', 'fails' or 'not built': the system's build with the tree
    as it is, and its suites, stage by stage (their order chosen for the
    file at `path`)."""
    own_targets, host_targets = OTHER_SYSTEMS[kind]
    system_build, status = copy.build(kind, own_targets, BUILD_TIMEOUT)
    if system_build is None:
        return "not built"
    host_build, _ = copy.build("normal", host_targets, BUILD_TIMEOUT)
    if host_build is None:
        return "not built"
    for stage in system_stages(copy, kind, system_build, host_build, path):
        for command, environment in stage:
            if not run_suite(command, environment, max(timeout, SUITE_TIMEOUT)):
                return "fails"
    return "passes"


def try_fault(copy, path, original, text, timeout, systems):
    """'caught', 'survived' or 'not built' for the file with the fault: on
    the host where its build compiles the file, then under each other
    system's suites that `systems` names."""
    target = os.path.join(copy.tree, path)
    try:
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)
        outcome = try_on_host(copy, timeout) if "normal" in systems else "not built"
        if outcome == "caught":
            return outcome
        for kind in systems:
            if kind == "normal":
                continue
            if kind not in copy.baseline:
                # Once a copy: without the fault, the system's suites must
                # pass, or every fault would look caught there.
                with open(target, "w", encoding="utf-8") as f:
                    f.write(original)
                copy.baseline[kind] = system_passes(copy, kind, timeout, path)
                with open(target, "w", encoding="utf-8") as f:
                    f.write(text)
            if copy.baseline[kind] != "passes":
                raise RuntimeError("the %s suites fail without any fault in %s" % (kind, copy.tree))
            result = system_passes(copy, kind, timeout, path)
            if result == "fails":
                return "caught"
            if result == "passes":
                outcome = "survived"
        return outcome
    finally:
        with open(target, "w", encoding="utf-8") as f:
            f.write(original)


def try_on_host(copy, timeout):
    """The host's part of try_fault."""
    # A fault that the program does not compile with is no fault; one that
    # only the tests do not compile with, their checks while compiling have
    # caught. A file that the program does not compile (the DOS runtime's
    # plain code, which only its host tests build) is a fault only where
    # the tests compile it.
    program, status = copy.build("normal", PROGRAM, BUILD_TIMEOUT)
    if status == "failed":
        return "not built"
    normal, test_status = copy.build("normal", TESTS, BUILD_TIMEOUT)
    if status == "nothing" and test_status != "built":
        return "not built"
    if normal is None or not copy.passes(normal, timeout):
        return "caught"
    sanitize, _ = copy.build("sanitize", PROGRAM + TESTS, BUILD_TIMEOUT)
    if sanitize is not None and not copy.passes(sanitize, timeout):
        return "caught"
    return "survived"


def memory_copies(jobs, faults):
    """The copies of the tree, each with its share of the processors for
    its builds, and no more than memory holds (2 GB a copy)."""
    processors = os.cpu_count() or 1
    jobs = jobs or max(1, min(processors // 2, memory_gb() // 2, len(faults)))
    copies = [Copy(i) for i in range(jobs)]
    for copy in copies:
        copy.build_jobs = max(1, processors // jobs)
    return copies


def check_baseline(copies, timeout):
    """Without a fault the suite must pass in both builds of every copy, or
    every fault would look caught: None, or what fails."""
    def check(copy):
        for kind in ("normal", "sanitize"):
            built, _ = copy.build(kind, PROGRAM + TESTS, BUILD_TIMEOUT)
            if built is None:
                return "mutants: the %s build fails without any fault in %s" % (kind, copy.tree)
            report = []
            if not copy.passes(built, timeout, report):
                return "mutants: the %s build's suite fails without any fault in %s: %s" % (kind, copy.tree,
                                                                                         "\n".join(report))
        return None
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(copies)) as pool:
        for failure in pool.map(check, copies):
            if failure:
                return failure
    return None


def compiled_by(directory, tree):
    """The files of the tree that a build compiles, sources and headers,
    by the build's own record of what each object was made from (not by
    whether a build had work to do, which a file just put back would give
    it), and the inputs that a link names besides objects, such as a linker
    script."""
    deps = subprocess.run(["ninja", "-C", directory, "-t", "deps"], stdout=subprocess.PIPE, text=True,
                          check=True).stdout
    files = set()
    for line in deps.splitlines():
        if line.startswith("    "):
            full = os.path.normpath(os.path.join(directory, line.strip()))
            if full.startswith(tree + os.sep):
                files.add(os.path.relpath(full, tree))
    for line in open(os.path.join(directory, "build.ninja"), encoding="utf-8"):
        if line.startswith("build ") and "RERUN_CMAKE" not in line:
            for word in line.split():
                if word.startswith(tree + os.sep):
                    files.add(os.path.relpath(word, tree))
    return files


def systems_of(copy, paths):
    """For each file, the builds that compile it: "normal" for the host's,
    then each other system's whose build works here."""
    compiled = compiled_by(copy.builds["normal"], copy.tree)
    systems = {path: ["normal"] if path in compiled else [] for path in paths}
    for kind, (own_targets, _) in OTHER_SYSTEMS.items():
        built, _ = copy.build(kind, own_targets, BUILD_TIMEOUT)
        if built is None:
            continue
        others = compiled_by(built, copy.tree)
        for path in paths:
            if path in others:
                systems[path].append(kind)
    return systems


def try_all(faults, texts, systems, copies, known, timeout, verbose):
    """Tries every fault on the free copies at once, printing each that
    survives; returns the counts, those of each file, and the ledger lines
    whose fault the suite caught and those it matched as equivalent."""
    free = list(copies)
    free_lock = threading.Lock()
    print_lock = threading.Lock()
    counts = {"made": 0, "caught": 0, "equivalent": 0, "survived": 0, "not built": 0}
    per_file = {}
    caught_entries = []
    equivalent_entries = set()
    done = [0]

    def work(fault):
        path, number, line, mutated, what = fault
        with free_lock:
            copy = free.pop()
        try:
            lines = texts[path].split("\n")
            span = line.count("\n") + 1
            lines[number - 1:number - 1 + span] = mutated.split("\n")
            outcome = try_fault(copy, path, texts[path], "\n".join(lines), timeout, systems[path])
        finally:
            with free_lock:
                free.append(copy)
        with print_lock:
            done[0] += 1
            if done[0] % 50 == 0:
                print("  (%d of %d faults tried)" % (done[0], len(faults)), file=sys.stderr, flush=True)
            stats = per_file.setdefault(path, {"made": 0, "caught": 0, "equivalent": 0, "survived": 0})
            if outcome == "not built":
                counts["not built"] += 1
                return
            counts["made"] += 1
            stats["made"] += 1
            entry = known.get((path, key(joined(line)), key(joined(mutated))))
            if outcome == "caught":
                counts["caught"] += 1
                stats["caught"] += 1
                if entry is not None:
                    # A claim that the suite now disproves.
                    caught_entries.append(entry[1])
            elif entry is not None:
                counts["equivalent"] += 1
                stats["equivalent"] += 1
                equivalent_entries.add(entry[1])
                if verbose:
                    print("%s:%d: equivalent (ledger line %d): %s: %s" % (path, number, entry[1], what,
                                                                         joined(mutated)), flush=True)
            else:
                counts["survived"] += 1
                stats["survived"] += 1
                print("%s:%d: %s: %s" % (path, number, what, joined(mutated)), flush=True)

    with concurrent.futures.ThreadPoolExecutor(max_workers=len(copies)) as pool:
        list(pool.map(work, faults))
    # An entry that matches several faults (the same line in several places)
    # is disproved only when the suite catches every one of them.
    return counts, per_file, set(caught_entries) - equivalent_entries
