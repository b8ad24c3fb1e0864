// The real program against what works against it: closed pipes, full
// disks, failing calls, deep paths and hostile libraries.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include "e2e.h"

namespace {

TEST(Hostile, ThingsThatAreNotRegularFilesFailLikeMissingOnes)
{
    TempDir dir;
    write_file(dir / "GOOD.LBR", small_library());
    std::filesystem::create_directories(dir / "FOLDER.LBR");
    ASSERT_EQ(mkfifo((dir / "PIPE.LBR").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/null", dir / "NULL.LBR");
    std::filesystem::create_symlink("/dev/zero", dir / "ZERO.LBR");
    std::filesystem::create_symlink(dir / "nowhere", dir / "BROKEN.LBR");
    for (const char* name : {"MISSING", "FOLDER", "PIPE", "NULL", "ZERO", "BROKEN"}) {
        SCOPED_TRACE(name);
        expect_run(vokt(dir, {"good", name, "good"}),
                   small_listing("GOOD.LBR") + load_error(std::string(name) + ".LBR"), 1);
    }
}

TEST(Hostile, DirectoryCutShortInItsSecondSector)
{
    TempDir dir;
    write_file(dir / "CUT.LBR", directory_bytes({directory_entry_of(2)}, 2, true).substr(0, 128 + 50));
    expect_run(vokt(dir, {"cut"}), "Directory error: is CUT.LBR an LBR file?\n" + load_error("CUT.LBR"), 1);
}

TEST(Hostile, RandomBytesGetTheMessageTheirHeadCallsFor)
{
    TempDir dir;
    const std::string too_long = "Directory error: NOISE.LBR is bad or not an LBR file\n";
    const std::string not_a_library = "NOISE.LBR is not a Library.\n";
    // The lengths that bytes 14-15 give: 29783, 1, 53218, 3, 10191, 5,
    // 15323, 7; no entry 0 of these is a directory's.
    const std::string messages[8] = {too_long, not_a_library, too_long, not_a_library,
                                     too_long, not_a_library, too_long, not_a_library};
    std::mt19937 random(42);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        std::string bytes(1 << 20, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        if (round % 2 == 1) {
            bytes[15] = 0;  // a length small enough to pass the range test
            bytes[14] = static_cast<char>(round);
        }
        write_file(dir / "NOISE.LBR", bytes);
        expect_run(vokt(dir, {"noise"}), messages[round] + load_error("NOISE.LBR"), 1);
    }
}

TEST(Hostile, LongNamesAndOddBytesInWords)
{
    TempDir dir;
    std::string long_word(4000, 'x');
    std::string long_name = std::string(4000, 'X') + ".LBR";
    expect_run(vokt(dir, {long_word}), load_error(long_name), 1, cannot_read(long_name, name_too_long));

    std::string odd = "\xE9t\x01\x7F\x1B[2J";
    expect_run(vokt(dir, {odd}), load_error("\xE9T\x01\x7F\x1B[2J.LBR"), 1);
    write_file(dir / "\xE9T\x01\x7F\x1B[2J.LBR", small_library());
    expect_run(vokt(dir, {odd}), small_listing("\xE9T\x01\x7F\x1B[2J.LBR"), 0);

    expect_run(vokt(dir, {"\x01*.lbr", "*\t.lbr"}), usage_text, 0,
               "vokt: no file matches \x01*.lbr\nvokt: no file matches *\t.lbr\n");
    // A word that no search can take finds nothing, though a name that it
    // matches is there, which has no 8.3 form: that is told.
    write_file(dir / "\x01" "ab.lbr", small_library());
    expect_run(vokt(dir, {"\x01*.lbr"}), usage_text, 0,
               "vokt: no file matches \x01*.lbr; its own search sees 8.3 names only: give longer names as they are,"
               " or let the shell expand them\n");
    // A pattern past 16 bits, of 70,000 '*' before its last letter, held
    // against a longer name: its positions count in full.
    write_file(dir / "longnameda.lbr", small_library());
    std::string stars = std::string(70000, '*') + "a.lbr";
    expect_run(vokt(dir, {stars}), usage_text, 0,
               "vokt: no file matches " + stars + "; its own search sees 8.3 names only: give longer names as they are,"
               " or let the shell expand them\n");
}

TEST(Hostile, OutputThatCannotBeWritten)
{
    TempDir dir;
    write_file(dir / "ONE.LBR", small_library());
    RunResult full = run_program({"/bin/sh", "-c", vokt_shell_command({"one"}) + " > /dev/full"}, dir.path);
    expect_run(full, "", 1, "vokt: cannot write standard output: No space left on device\n");
    // A disk that fills in mid-write: the same, after the bytes it took.
    write_library(dir / "BIG.LBR", dated_directory(64, 0));
    // The fault library for the program only, not for the shell.
    RunResult filled = run_program(
        {"/bin/sh", "-c", "LD_PRELOAD='" VOKT_FAULTS "' VOKT_FAULT=full-after-8k exec " + vokt_shell_command({"big", "big"})
                              + " > FULL.OUT"},
        dir.path);
    expect_run(filled, "", 1, "vokt: cannot write standard output: No space left on device\n");
    EXPECT_EQ(std::filesystem::file_size(dir / "FULL.OUT"), 8192u);
}

// A reader that takes ten bytes and goes away: the run ends quietly, with
// status 1 once a write has met the closed pipe.
TEST(Hostile, AReaderThatGoesAwayEndsTheRunQuietly)
{
    TempDir dir;
    write_file(dir / "LIB.LBR", small_library());
    write_library(dir / "BIG.LBR", dated_directory(64, 0));
    std::string hundred_big;
    for (int i = 0; i < 100; ++i)
        hundred_big += " big";
    struct Case {
        std::string words;
        std::vector<std::string> outcomes;  // the reader's ten bytes, then vokt's status
    } cases[] = {
        // Three small listings are one write at the end: whether the reader
        // has gone by then is a race.
        {" LIB LIB LIB", {"\nLibrary: |0", "\nLibrary: |1"}},
        {hundred_big, {"\nLibrary: |1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.substr(0, 12));
        // The shell's own status is echo's; vokt's is the pipeline's first.
        RunResult piped = run_program(
            {"/bin/bash", "-c", vokt_shell_command(split(c.words)) + " | head -c 10; echo -n \"|${PIPESTATUS[0]}\""},
            dir.path);
        EXPECT_NE(std::find(c.outcomes.begin(), c.outcomes.end(), piped.out), c.outcomes.end()) << piped.out;
        EXPECT_EQ(piped.err, "");
    }
}

// However many parts a word has, its folders are walked without a call
// for each: a word of 40,000 parts, past the longest path of the system,
// ends in its error line and its cause, after the listing made before it;
// a library 300 folders deep, each matched without regard to case, is
// listed.
TEST(Hostile, WordsOfManyParts)
{
    TempDir dir;
    write_file(dir / "GOOD.LBR", small_library());
    std::string deep = repeated("d/", 300);
    std::filesystem::create_directories(dir / deep);
    write_file(dir / (deep + "DEEP.LBR"), small_library());
    std::string upper_deep = repeated("D/", 300);
    for (const std::string& word : {repeated("./", 40000) + "x", repeated("../", 40000) + "x",
                                    repeated("//", 40000) + "x", upper_deep + "nothere"}) {
        SCOPED_TRACE(word.substr(0, 12));
        std::string shown = word;
        for (char& c : shown)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string cause = word.size() > 80000 ? cannot_read(shown + ".LBR", name_too_long) : "";
        expect_run(vokt(dir, {"good", word}), small_listing("GOOD.LBR") + load_error(shown + ".LBR"), 1, cause);
    }
    expect_run(vokt(dir, {upper_deep + "deep", upper_deep + "*.lbr", "good"}),
               small_listing(upper_deep + "DEEP.LBR") + small_listing(upper_deep + "DEEP.LBR") +
                   small_listing("GOOD.LBR"),
               0);
}

// A regular file whose read fails (/proc/self/mem, read at 0): the same
// error line, and its cause on standard error.
TEST(Hostile, AFailedReadSaysWhy)
{
    TempDir dir;
    write_file(dir / "GOOD.LBR", small_library());
    std::filesystem::create_symlink("/proc/self/mem", dir / "MEM.LBR");
    expect_run(vokt(dir, {"good", "mem", "good"}), small_listing("GOOD.LBR") + load_error("MEM.LBR"), 1,
               "vokt: cannot read MEM.LBR: Input/output error\n");
    // Both streams in one file, as a catalogue may take them: the cause
    // stands after what was listed before it.
    RunResult both = run_program({"/bin/sh", "-c", vokt_shell_command({"good", "mem"}) + " 2>&1"}, dir.path);
    expect_run(both,
               small_listing("GOOD.LBR") + "vokt: cannot read MEM.LBR: Input/output error\n" + load_error("MEM.LBR"),
               1);
}

// A file that the user may not read says so.
TEST(Hostile, AnUnreadableFileSaysWhy)
{
    TempDir dir;
    write_file(dir / "GOOD.LBR", small_library());
    write_file(dir / "SECRET.LBR", small_library());
    ASSERT_EQ(chmod((dir / "SECRET.LBR").c_str(), 0), 0);
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    std::vector<std::string> command = as_plain_user(vokt_command({"good", "secret"}));
    if (command.empty())
        GTEST_SKIP() << "run as root without setpriv (util-linux): no other user to run as";
    expect_run(run_program(command, dir.path), small_listing("GOOD.LBR") + load_error("SECRET.LBR"), 1,
               "vokt: cannot read SECRET.LBR: Permission denied\n");
}

// "." and ".." name no entry to match: they are passed through even in a
// folder that may be entered but not listed, found without regard to case.
// A pattern there says that the folder cannot be searched, and fails the
// run, which lists what else it was given. Such a folder named in upper
// case is found, with a folder in it, by its upper-cased spelling, without
// a look into it.
TEST(Hostile, DotPartsInAFolderThatCannotBeListed)
{
    TempDir dir;
    write_file(dir / "GOOD.LBR", small_library());
    std::filesystem::create_directory(dir / "noread");
    write_file(dir / "noread/X.LBR", small_library());
    ASSERT_EQ(chmod((dir / "noread").c_str(), 0311), 0);
    std::filesystem::create_directories(dir / "NOLIST/SUB");
    write_file(dir / "NOLIST/SUB/X.LBR", small_library());
    ASSERT_EQ(chmod((dir / "NOLIST").c_str(), 0311), 0);
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    std::vector<std::string> command = as_plain_user(vokt_command({"NOREAD/./x", "NOREAD/../good"}));
    if (command.empty())
        GTEST_SKIP() << "run as root without setpriv (util-linux): no other user to run as";
    expect_run(run_program(command, dir.path),
               small_listing("NOREAD/./X.LBR") + small_listing("NOREAD/../GOOD.LBR"), 0);
    expect_run(run_program(as_plain_user(vokt_command({"noread/*.lbr", "good"})), dir.path),
               small_listing("GOOD.LBR"), 1, "vokt: cannot search NOREAD/: Permission denied\n");
    expect_run(run_program(as_plain_user(vokt_command({"nolist/sub/x"})), dir.path),
               small_listing("NOLIST/SUB/X.LBR"), 0);
    ASSERT_EQ(chmod((dir / "noread").c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir / "NOLIST").c_str(), 0755), 0);
}

// No arguments at all, not even the program's name: no words.
TEST(Hostile, AnEmptyArgumentVectorIsNoWords)
{
    TempDir dir;
    write_file(dir / "GOOD.LBR", small_library());
    expect_run(run_program({VOKT_BARE_LAUNCH, VOKT_BINARY}, dir.path), usage_text, 0);
}


// Calls that a signal interrupts are made again: every other read and
// write fails with EINTR first, the end of a file included.
TEST(Hostile, InterruptedCallsAreMadeAgain)
{
    TempDir dir;
    write_file(dir / "GOOD.LBR", small_library());
    write_library(dir / "BIG.LBR", dated_directory(64, 0));
    write_file(dir / "CUT.LBR", directory_bytes({directory_entry_of(2)}, 2, true).substr(0, 128 + 50));
    RunResult plain = vokt(dir, {"good", "big", "good", "cut"});
    ASSERT_EQ(plain.status, 1);
    RunResult interrupted = vokt_with_fault(dir, "eintr", {"good", "big", "good", "cut"});
    expect_run(interrupted, plain.out, 1);
    EXPECT_GT(interrupted.fault_hits, 0u);
}

// A file that turns into something else between its lookup and its open
// (here fstat or open says so): a FIFO, or a file gone, fails like a
// missing file, a failed fstat says why.
TEST(Hostile, AFileThatChangesAfterItsLookup)
{
    TempDir dir;
    write_file(dir / "GOOD.LBR", small_library());
    expect_run(vokt_with_fault(dir, "open-gone", {"good"}), load_error("GOOD.LBR"), 1);
    expect_run(vokt_with_fault(dir, "fstat-fifo", {"good"}), load_error("GOOD.LBR"), 1);
    expect_run(vokt_with_fault(dir, "fstat-eio", {"good"}), load_error("GOOD.LBR"), 1,
               "vokt: cannot read GOOD.LBR: Input/output error\n");
}

// A library whose handle is past 16 bits, as a system that allows that
// many open files may give, is read from that handle.
TEST(Hostile, AHandlePastSixteenBits)
{
    TempDir dir;
    write_file(dir / "GOOD.LBR", small_library());
    RunResult high = vokt_with_fault(dir, "high-handle", {"good", "good"});
    expect_run(high, small_listing("GOOD.LBR") + small_listing("GOOD.LBR"), 0);
    EXPECT_GT(high.fault_hits, 0u);
}

// A file system that gives no entry's type: each entry is asked for it.
TEST(Hostile, EntriesWithoutATypeAreAsked)
{
    TempDir dir;
    write_file(dir / "GOOD.LBR", small_library());
    std::filesystem::create_directory(dir / "FOLDER.LBR");
    RunResult untyped = vokt_with_fault(dir, "dtype-unknown", {"*.lbr"});
    expect_run(untyped, small_listing("GOOD.LBR"), 0);
    EXPECT_GT(untyped.fault_hits, 0u);
}

// A write that takes only part of what it is given, here the last byte
// under a file size limit, is followed by one for the rest, whose failure
// ends the run: never a listing cut short with status 0.
TEST(Hostile, AFileSizeLimitIsAWriteError)
{
    TempDir dir;
    write_library(dir / "BIG.LBR", dated_directory(64, 0));
    std::string before(1023, 'x');
    write_file(dir / "out", before);
    // bash counts the limit in blocks of 1,024 bytes; SIGXFSZ ignored makes
    // a write past it fail with EFBIG.
    RunResult run = run_program(
        {"/bin/bash", "-c", "trap '' XFSZ; ulimit -f 1; " + vokt_shell_command({"big"}) + " >> out"}, dir.path);
    expect_run(run, "", 1, "vokt: cannot write standard output: File too large\n");
    std::ifstream written(dir / "out", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, before + "\n");
}

} // namespace
