// What a lookup costs and what it says when it cannot look: passes over
// folders counted through the fault library, folders that cannot be
// searched, and the causes of a lookup that fails.
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "e2e.h"

namespace {

std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A run with every pass over a folder counted: its result, how many times
// a folder was opened for reading, and how many stat() calls it made.
struct Counted {
    RunResult result;
    size_t passes = 0;
    size_t stats = 0;
};

Counted count_passes(const TempDir& dir, const std::vector<std::string>& args)
{
    TempDir log_dir;
    std::string log = log_dir / "passes";
    Counted counted{vokt_with_fault(dir, "count-folders", args, {"VOKT_COUNTS=" + log})};
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("opendir ", 0) == 0)
            ++counted.passes;
        else if (line.rfind("stat ", 0) == 0)
            counted.stats = std::stoul(line.substr(5));
    }
    return counted;
}

// However many ways a path spells the same folders, each is read at most
// once: here three folders, ".", a/ and A/, through 18 pairs of "a/.." and
// through links x and X to ".". (Walked spelling by spelling, the first
// takes 2^19 - 1 passes.)
TEST(Lookup, EachFolderIsReadOnceWhateverTheSpellings)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "A");
    std::filesystem::create_directory_symlink(".", dir / "x");
    std::filesystem::create_directory_symlink(".", dir / "X");
    write_file(dir / "good.lbr", small_library());
    for (const std::string& parts : {repeated("a/../", 18), repeated("x/X/", 9)}) {
        SCOPED_TRACE(parts.substr(0, 8));
        Counted missing = count_passes(dir, {parts + "nope"});
        expect_run(missing.result, load_error(upper(parts) + "NOPE.LBR"), 1);
        EXPECT_LE(missing.passes, 3u);
        // A few looks for each part, not one for each spelling (2^18).
        EXPECT_GT(missing.stats, 0u);
        EXPECT_LE(missing.stats, 200u);
        Counted found = count_passes(dir, {parts + "GOOD", parts + "*.lbr"});
        expect_run(found.result, small_listing(upper(parts) + "GOOD.LBR") + small_listing(upper(parts) + "GOOD.LBR"), 0);
        EXPECT_LE(found.passes, 3u);
    }
}

// The cost follows the parts, not the spellings: 14 pairs of "a/.." over
// a/ and A/ against 4, the folders read once either way, and the stat()
// calls more by a few for each pair added (spelling by spelling they would
// grow 2^10 times).
TEST(Lookup, ItsCostGrowsWithThePartsNotTheSpellings)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "A");
    Counted few = count_passes(dir, {repeated("a/../", 4) + "nope"});
    Counted many = count_passes(dir, {repeated("a/../", 14) + "nope"});
    EXPECT_EQ(few.passes, 1u);
    EXPECT_EQ(many.passes, 1u);
    EXPECT_GT(few.stats, 0u);
    EXPECT_GT(many.stats, few.stats);
    EXPECT_LE(many.stats - few.stats, 10u * 4);
}

// A pattern's folder is read once, and the names it finds open without
// reading it again, though their files are in another case; so do names
// typed in another case than their files.
TEST(Lookup, AFolderOfManyFilesIsReadOnce)
{
    TempDir dir;
    std::string listings;
    std::vector<std::string> typed;
    for (int i = 0; i < 100; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "m%04d", i);
        write_file(dir / (std::string(name) + ".lbr"), small_library());
        listings += small_listing(upper(name) + ".LBR");
        typed.push_back(upper(name));
    }
    for (int i = 0; i < 9900; ++i)
        std::ofstream(dir / ("x" + std::to_string(i) + ".txt"));
    Counted pattern = count_passes(dir, {"m*.lbr"});
    expect_run(pattern.result, listings, 0);
    EXPECT_EQ(pattern.passes, 1u);
    Counted names = count_passes(dir, typed);
    expect_run(names.result, listings, 0);
    EXPECT_EQ(names.passes, 1u);
}

// Every folder read is closed again: 120 libraries in 12 folders, typed in
// another case than their files, with room for 8 open files.
TEST(Lookup, EveryFolderReadIsClosed)
{
    TempDir dir;
    std::string words;
    std::string listings;
    for (int folder = 0; folder < 12; ++folder) {
        std::string path = "f" + std::to_string(folder) + "/";
        std::filesystem::create_directories(dir / path);
        for (int file = 0; file < 10; ++file) {
            std::string name = path + "lib" + std::to_string(file);
            write_file(dir / (name + ".lbr"), small_library());
            words += " '" + upper(name) + "'";
            listings += small_listing(upper(name) + ".LBR");
        }
    }
    expect_run(run_program({"/bin/sh", "-c", "ulimit -n 8; exec " + vokt_shell_command({}) + words}, dir.path),
               listings, 0);
}

// A pattern whose folder is there but cannot be searched says why, and the
// run fails, listing what else it was given; a folder that is not there,
// or a file where a folder should be, is a pattern that finds nothing.
TEST(Lookup, AFolderThatCannotBeSearchedFailsTheRun)
{
    TempDir dir;
    write_file(dir / "GOOD.LBR", small_library());
    std::filesystem::create_directory_symlink("loop", dir / "loop");
    std::string dots = repeated("./", 3000);
    struct Case {
        std::vector<std::string> words;
        std::string out;
        int status;
        std::string err;
    } cases[] = {
        {{"loop/*.lbr"}, usage_text, 1, "vokt: cannot search LOOP/: Too many levels of symbolic links\n"},
        {{"loop/*.lbr", "good"}, small_listing("GOOD.LBR"), 1,
         "vokt: cannot search LOOP/: Too many levels of symbolic links\n"},
        {{dots + "*.lbr"}, usage_text, 1, "vokt: cannot search " + dots + ": File name too long\n"},
        {{"nosuch/*.lbr"}, usage_text, 0, "vokt: no file matches nosuch/*.lbr\n"},
        {{"good.lbr/*.lbr"}, usage_text, 0, "vokt: no file matches good.lbr/*.lbr\n"},
        {{"b:*.lbr"}, usage_text, 0, "vokt: no file matches b:*.lbr\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.words).substr(0, 40));
        expect_run(vokt(dir, c.words), c.out, c.status, c.err);
    }
    // No descriptor left for the folder: the current one has no name.
    expect_run(vokt_with_fault(dir, "opendir-emfile", {"*.lbr", "good"}), small_listing("GOOD.LBR"), 1,
               "vokt: cannot search .: Too many open files\n");
    expect_run(vokt_with_fault(dir, "opendir-emfile", {"a:sub/*.lbr"}), usage_text, 1,
               "vokt: cannot search A:SUB/: Too many open files\n");
    // A folder whose read fails on the way.
    expect_run(vokt_with_fault(dir, "readdir-eio", {"*.lbr", "good"}), small_listing("GOOD.LBR"), 1,
               "vokt: cannot search .: Input/output error\n");
    // The "*.*" that a leading exclusion stands for fails the run too.
    expect_run(vokt_with_fault(dir, "opendir-emfile", {"!x.lbr"}), usage_text, 1,
               "vokt: cannot search .: Too many open files\n");
}

// A lookup that could not look somewhere, and found nothing elsewhere,
// gives that cause; a spelling that fails is not told when another finds
// the file.
TEST(Lookup, ALookupThatCannotLookSaysWhy)
{
    TempDir dir;
    std::filesystem::create_directory_symlink("LOOP", dir / "LOOP");
    std::filesystem::create_directories(dir / "loop");
    write_file(dir / "loop/x.lbr", small_library());
    write_file(dir / "good.lbr", small_library());
    const std::string loop = "Too many levels of symbolic links";
    expect_run(vokt(dir, {"LOOP/y"}), load_error("LOOP/Y.LBR"), 1, cannot_read("LOOP/Y.LBR", loop));
    expect_run(vokt(dir, {"LOOP/x"}), small_listing("LOOP/X.LBR"), 0);
    std::string long_name(300, 'n');
    expect_run(vokt(dir, {long_name}), load_error(upper(long_name) + ".LBR"), 1,
               cannot_read(upper(long_name) + ".LBR", name_too_long));
    // The file in another case than typed: its folder must be read.
    expect_run(vokt_with_fault(dir, "opendir-emfile", {"good"}), load_error("GOOD.LBR"), 1,
               cannot_read("GOOD.LBR", "Too many open files"));
    // Typed as its file is named, no folder is read.
    RunResult as_typed = vokt_with_fault(dir, "opendir-emfile", {"good.lbr"});
    expect_run(as_typed, small_listing("GOOD.LBR"), 0);
    EXPECT_EQ(as_typed.fault_hits, 0u);
    // Of two causes, the first in the order of the spellings: the link as
    // typed, then no descriptor for "." where the folders are matched.
    expect_run(vokt_with_fault(dir, "opendir-emfile", {"LOOP/y"}), load_error("LOOP/Y.LBR"), 1,
               cannot_read("LOOP/Y.LBR", loop));
}

// A folder that may be listed but not entered.
TEST(Lookup, AFolderThatMayNotBeEnteredIsTold)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "noexec");
    write_file(dir / "noexec/a.lbr", small_library());
    ASSERT_EQ(chmod((dir / "noexec").c_str(), 0644), 0);
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    std::vector<std::string> command = as_plain_user(vokt_command({"noexec/A"}));
    if (command.empty())
        GTEST_SKIP() << "run as root without setpriv (util-linux): no other user to run as";
    expect_run(run_program(command, dir.path), load_error("NOEXEC/A.LBR"), 1,
               cannot_read("NOEXEC/A.LBR", "Permission denied"));
    ASSERT_EQ(chmod((dir / "noexec").c_str(), 0755), 0);
}

} // namespace
