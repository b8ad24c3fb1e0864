// vokt.exe under Wine, with drives A:, B: and R: mapped to directories of the
// test's own and A: current. VOKT_EXE names the program; without it the
// tests are skipped.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../e2e/drive_suite.h"
#include "lbr_builder.h"

namespace {

class Wine : public DriveSuite {
protected:
    static std::vector<std::string> environment()
    {
        // No Mono or Gecko installers at the first start of the prefix.
        return {"WINEPREFIX=" + root->path + "/prefix", "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="};
    }

    static void SetUpTestSuite()
    {
        if (!make_root("VOKT_EXE", {"prefix", "A/long", "A/accent"}))
            return;
        // A server started first and kept up serves every run; started by a
        // run, it would hold that run's output pipes open for seconds. It
        // opens the files of every run, and fails to open BUSY.LBR as a
        // file in use (the fault library's open-busy).
        std::vector<std::string> server = environment();
        server.insert(server.end(), {std::string("LD_PRELOAD=") + VOKT_FAULTS, "VOKT_FAULT=open-busy"});
        run_program({"/bin/sh", "-c", "wineserver -p </dev/null >/dev/null 2>&1"}, root->path, server);
        run_program({"/bin/sh", "-c", "wineboot -i </dev/null >/dev/null 2>&1"}, root->path, environment());
        // Files whose names begin with '.' as Windows has them, not hidden.
        run_program({"wine", "reg", "add", "HKCU\\Software\\Wine", "/v", "ShowDotFiles", "/d", "Y", "/f"}, root->path,
                    environment());
        std::string devices = *root / "prefix/dosdevices";
        for (const char* drive : {"a", "b", "r"})
            std::filesystem::create_directory_symlink(*root / std::string(1, static_cast<char>(std::toupper(drive[0]))),
                                                      devices + "/" + drive + ":");
        write_file(*root / "A/long/LongNamedLibrary.lbr", small_library());
        write_file(*root / "A/accent/r\xC3\xA9sum\xC3\xA9.lbr", small_library());
    }

    static void TearDownTestSuite()
    {
        if (root == nullptr)
            return;
        run_program({"wineserver", "-k"}, root->path, environment());
        remove_root();
    }

    static RunResult vokt_exe(const std::vector<std::string>& words)
    {
        std::vector<std::string> args = {"wine", exe};
        args.insert(args.end(), words.begin(), words.end());
        return run_program(args, *root / "A", environment());
    }

    // vokt_in_folder.exe, which VOKT_IN_FOLDER names, as a path of the
    // host; empty where the variable is not set.
    static std::string in_folder_exe()
    {
        const char* given = std::getenv("VOKT_IN_FOLDER");
        return given == nullptr ? "" : std::filesystem::absolute(given).string();
    }

    // vokt_in_folder.exe with `folder` current and the words, the variables
    // of `more` added to the suite's.
    static RunResult vokt_in_folder(const std::string& folder, const std::vector<std::string>& words,
                                    const std::vector<std::string>& more = {})
    {
        std::vector<std::string> args = {"wine", in_folder_exe(), folder};
        args.insert(args.end(), words.begin(), words.end());
        std::vector<std::string> variables = environment();
        variables.insert(variables.end(), more.begin(), more.end());
        return run_program(args, *root / "A", variables);
    }

    // A path of the host as Windows names it, without a drive: \tmp\x.
    static std::string backslashed(const std::string& path)
    {
        std::string result = path;
        for (char& c : result)
            if (c == '/')
                c = '\\';
        return result;
    }
};

std::string upper_cased(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST_F(Wine, ExpansionWithRealDrives)
{
    for (const DriveRow& row : expansion_rows())
        expect_run(vokt_exe(split(row.words)), crlf(row.out), row.status, crlf(row.err));
}

TEST_F(Wine, NamesOnDrivesAndInAnyCase)
{
    for (const DriveRow& row : name_rows())
        expect_run(vokt_exe(split(row.words)), crlf(row.out), row.status, crlf(row.err));
}

// A pipe named like a library is no file of a disk, even while a writer
// serves a library through it: it fails like a device.
TEST_F(Wine, APipeIsNotALibrary)
{
    std::string pipe = *root / "A/PIPE.LBR";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([] { run_program({"timeout", "20", "/bin/sh", "-c", "cat ONE.LBR >PIPE.LBR"}, *root / "A"); });
    RunResult result = vokt_exe({"pipe", "one"});
    // A writer still waiting for a reader is let go.
    close(open(pipe.c_str(), O_RDONLY | O_NONBLOCK));
    writer.join();
    std::filesystem::remove(pipe);
    expect_run(result, crlf(load_error("PIPE.LBR")), 1);
}

// A folder named like a library is no library either.
TEST_F(Wine, DevicesAndFoldersAreNotLibraries)
{
    std::filesystem::create_directories(*root / "A/FOLDER.LBR");
    for (const DriveRow& row : device_rows({"FOLDER"}))
        expect_run(vokt_exe(split(row.words)), crlf(row.out), row.status);
    std::filesystem::remove(*root / "A/FOLDER.LBR");
}

TEST_F(Wine, ALongNameIsFoundByItsShortName)
{
    RunResult result = vokt_exe({"long\\*.lbr"});
    EXPECT_EQ(result.out.rfind("\r\nLibrary: LONG\\LONG", 0), 0u) << result.out;
    EXPECT_NE(result.out.find('~'), std::string::npos) << result.out;
    EXPECT_EQ(result.status, 0);
}

// Wine makes a terminal on its standard output a console, so that the
// console check of the Windows layer can be seen: the ESC of a name shows
// as '?'. (Wine's console writes sequences of its own around the text.)
TEST_F(Wine, OnAConsoleControlBytesOfNamesShowAsQuestionMarks)
{
    RunResult result = run_on_terminal({"wine", exe, "a\x1B" "b"}, *root / "A", environment());
    EXPECT_NE(result.out.find("vokt: Error  A?B.LBR, invalid or not found"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("A\x1B" "B"), std::string::npos) << result.out;
    EXPECT_EQ(result.status, 1);
    // The rule holds for characters: U+009B, a C1 control, shows as '?'.
    std::vector<std::string> variables = environment();
    variables.push_back("LANG=C.UTF-8");
    result = run_on_terminal({"wine", exe, "a\xC2\x9B" "b"}, *root / "A", variables);
    EXPECT_NE(result.out.find("vokt: Error  A?B.LBR, invalid or not found"), std::string::npos) << result.out;
    EXPECT_EQ(result.status, 1);
    // So does U+009F, the last of them; U+00A0, the first character past
    // them, is no control, nor is another character of two bytes.
    for (auto [typed, shown] : {std::pair{"a\xC2\x9F" "b", "A?B"}, {"a\xC2\xA0" "b", "A\xC2\xA0" "B"},
                                {"a\xC3\xA9" "b", "A\xC3\xA9" "B"}, {"a\xC4\x81" "b", "A\xC4\x81" "B"},
                                // past 16 bits: two units, which Wine's console shows as two
                                // characters it has no glyph for
                                {"a\xF0\x9F\x98\x80" "b", "A\xEF\xBF\xBD\xEF\xBF\xBD" "B"}}) {
        result = run_on_terminal({"wine", exe, typed}, *root / "A", variables);
        EXPECT_NE(result.out.find(std::string("vokt: Error  ") + shown + ".LBR, invalid or not found"),
                  std::string::npos) << result.out;
        EXPECT_EQ(result.status, 1);
    }
}

// A member's name is bytes, not UTF-8: a lone lead byte, then letters, on
// a console, shows as the console shows that byte, and the letters after
// it.
TEST_F(Wine, AMembersLoneLeadByteOnAConsole)
{
    TestEntry member;
    member.name = "\xC2" "AB";
    member.type = "COM";
    member.index = 1;
    member.length = 1;
    write_library(*root / "A/LEAD.LBR", directory_bytes({directory_entry_of(1), member}, 1, true));
    RunResult console = run_on_terminal({"wine", exe, "lead"}, *root / "A", environment());
    std::filesystem::remove(*root / "A/LEAD.LBR");
    EXPECT_NE(console.out.find("AB.COM"), std::string::npos) << console.out;
    EXPECT_NE(console.out.find("bytes used"), std::string::npos) << console.out;
    EXPECT_EQ(console.status, 0);
}

// A listing of many times the console's writes reaches it whole.
TEST_F(Wine, ALongListingReachesAConsoleWhole)
{
    write_library(*root / "A/BIG.LBR", dated_directory(64, 3));
    RunResult file = vokt_exe({"big"});
    RunResult console = run_on_terminal({"wine", exe, "big"}, *root / "A", environment());
    std::filesystem::remove(*root / "A/BIG.LBR");
    ASSERT_GT(file.out.size(), 4u * 4096);
    // Wine's console puts sequences of its own between writes (the cursor
    // hidden and shown, a blank drawn as a move): without them and without
    // blanks, the console shows what the file holds.
    auto visible = [](const std::string& text) {
        std::string kept;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\x1B' && i + 1 < text.size() && text[i + 1] == '[') {
                for (i += 2; i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i])); ++i) {
                }
            } else if (!std::isspace(static_cast<unsigned char>(text[i]))) {
                kept += text[i];
            }
        }
        return kept;
    };
    EXPECT_EQ(visible(console.out), visible(file.out));
    EXPECT_EQ(console.status, 0);
}

// A word that finds nothing, though a long name would match it, says no
// more than that: the search saw that name by its short one.
TEST_F(Wine, ANoMatchOfALongNameWithItsShortOne)
{
    RunResult result = vokt_exe({"long\\longnamedlib*.lbr"});
    expect_run(result, crlf(usage_text), 0, "vokt: no file matches long\\longnamedlib*.lbr\r\n");
}

// A long name with a letter outside ASCII is found by its short name, so
// that what is shown opens the file.
TEST_F(Wine, ANameOutsideAsciiIsFoundByItsShortName)
{
    RunResult result = vokt_exe({"accent\\*.lbr"});
    EXPECT_EQ(result.out.rfind("\r\nLibrary: ACCENT\\R", 0), 0u) << result.out;
    EXPECT_NE(result.out.find('~'), std::string::npos) << result.out;
    for (char c : result.out)
        EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << result.out;
    EXPECT_EQ(result.status, 0);
}

// A file whose read fails (/proc/self/mem, read at 0) names the cause
// that Windows gives, after the same error line.
TEST_F(Wine, AFailedReadSaysWhy)
{
    std::filesystem::create_symlink("/proc/self/mem", *root / "A/MEM.LBR");
    RunResult result = vokt_exe({"one", "mem", "two"});
    std::filesystem::remove(*root / "A/MEM.LBR");
    EXPECT_EQ(result.out, crlf(small_listing("ONE.LBR") + load_error("MEM.LBR")));
    EXPECT_EQ(result.err.rfind("vokt: cannot read MEM.LBR: ", 0), 0u) << result.err;
    EXPECT_EQ(result.err.find("\r\n"), result.err.size() - 2) << result.err;
    EXPECT_EQ(result.status, 1);
}

// A current folder that no drive letter names, as one on a network share
// is (here \\?\unix\..., which Wine has): its files are searched, and names
// without a drive open there. (Wine opens names there in the host's letter
// case only, so lower.lbr is left out.)
TEST_F(Wine, ACurrentFolderWithoutADriveLetter)
{
    if (in_folder_exe().empty())
        GTEST_SKIP() << "VOKT_IN_FOLDER is not set";
    std::string folder = "\\\\?\\unix" + backslashed(*root / "A");
    RunResult result = vokt_in_folder(folder, {"*.lbr", "!TWO.LBR", "!LOWER.LBR", "ONE", "b:x"});
    expect_run(result, crlf(listings("ONE.LBR THREE.LBR ONE.LBR B:X.LBR")), 0);
    // "@:" names no drive, so an exclusion without a drive leaves its name.
    expect_run(vokt_in_folder(folder, {"@:one.lbr", "!ONE.LBR"}), crlf(load_error("@:ONE.LBR")), 1);
}

// An abort ends the run with status 32767, which Windows keeps whole (the
// host sees 8 bits of it): a batch file shows it.
TEST_F(Wine, AnAbortEndsWithStatus32767)
{
    if (in_folder_exe().empty())
        GTEST_SKIP() << "VOKT_IN_FOLDER is not set";
    write_file(*root / "A/STATUS.BAT", "@Z:" + backslashed(in_folder_exe())
                                           + " . ONE\r\n@echo status %ERRORLEVEL%\r\n");
    std::vector<std::string> with_no_memory = environment();
    with_no_memory.push_back("VOKT_NO_MEMORY=1");
    RunResult result = run_program({"wine", "cmd", "/c", "STATUS.BAT"}, *root / "A", with_no_memory);
    std::filesystem::remove(*root / "A/STATUS.BAT");
    EXPECT_NE(result.out.find("status 32767"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("ABORT:- "), std::string::npos) << result.err;
}

// Standard output and error that come in binary mode are made text mode:
// every line still ends in CR LF.
TEST_F(Wine, StreamsHandedOverInBinaryModeEndLinesInCrLf)
{
    if (in_folder_exe().empty())
        GTEST_SKIP() << "VOKT_IN_FOLDER is not set";
    std::filesystem::create_symlink("/proc/self/mem", *root / "A/MEM.LBR");
    RunResult result = vokt_in_folder(".", {"one", "mem"}, {"VOKT_BINARY_STREAMS=1"});
    std::filesystem::remove(*root / "A/MEM.LBR");
    EXPECT_EQ(result.out, crlf(small_listing("ONE.LBR") + load_error("MEM.LBR")));
    EXPECT_EQ(result.err.rfind("vokt: cannot read MEM.LBR: ", 0), 0u) << result.err;
    EXPECT_EQ(result.err.find("\n"), result.err.size() - 1) << result.err;
    EXPECT_EQ(result.err.find("\r\n"), result.err.size() - 2) << result.err;
    EXPECT_EQ(result.status, 1);
}

// A file that may not be read now says so, as access denied: one that
// another program holds without sharing, one that the system holds as in
// use (a lock violation), and one that the system refuses to read (a
// write-only file of /sys, where there is one).
TEST_F(Wine, AFileThatMayNotBeReadNowSaysSo)
{
    if (in_folder_exe().empty())
        GTEST_SKIP() << "VOKT_IN_FOLDER is not set";
    write_file(*root / "A/HELD.LBR", small_library());
    RunResult result = vokt_in_folder(".", {"held"}, {"VOKT_HOLD=HELD.LBR"});
    std::filesystem::remove(*root / "A/HELD.LBR");
    expect_run(result, crlf(load_error("HELD.LBR")), 1, "vokt: cannot read HELD.LBR: Permission denied\r\n");
    write_file(*root / "A/BUSY.LBR", small_library());
    result = vokt_exe({"busy"});
    std::filesystem::remove(*root / "A/BUSY.LBR");
    expect_run(result, crlf(load_error("BUSY.LBR")), 1, "vokt: cannot read BUSY.LBR: Permission denied\r\n");
    // An open that fails for a cause without a code of its own (the
    // server's open failing with EIO, as a failing disk makes it).
    write_file(*root / "A/IOERR.LBR", small_library());
    result = vokt_exe({"ioerr"});
    std::filesystem::remove(*root / "A/IOERR.LBR");
    expect_run(result, crlf(load_error("IOERR.LBR")), 1, "vokt: cannot read IOERR.LBR: Input/output error\r\n");
    const char* write_only = "/sys/bus/platform/drivers_probe";
    if (!std::filesystem::exists(write_only))
        return;
    std::filesystem::create_symlink(write_only, *root / "A/DENIED.LBR");
    result = vokt_exe({"denied"});
    std::filesystem::remove(*root / "A/DENIED.LBR");
    expect_run(result, crlf(load_error("DENIED.LBR")), 1, "vokt: cannot read DENIED.LBR: Permission denied\r\n");
}

// A file that cannot be opened for another cause says that cause: no file
// left to open (TWO.LBR opened until none can be, 256 allowed), and no
// descriptor left, as too many open files.
TEST_F(Wine, AnOpenThatFailsForAnotherCauseSaysSo)
{
    if (in_folder_exe().empty())
        GTEST_SKIP() << "VOKT_IN_FOLDER is not set";
    std::vector<std::string> exhausting = environment();
    exhausting.push_back("VOKT_EXHAUST=TWO.LBR");
    RunResult result = run_program({"/bin/sh", "-c", "ulimit -n 256 && exec wine \"$0\" . one", in_folder_exe()},
                                   *root / "A", exhausting);
    expect_run(result, crlf(load_error("ONE.LBR")), 1, "vokt: cannot read ONE.LBR: Too many open files\r\n");
    // A file that the system opens while the C runtime has no descriptor
    // left for it says that cause too, as Wine's C runtime gives it.
    result = vokt_in_folder(".", {"one"}, {"VOKT_NO_DESCRIPTORS=1"});
    expect_run(result, crlf(load_error("ONE.LBR")), 1,
               "vokt: cannot read ONE.LBR: Too many open files in system\r\n");
}

// The current drive is the one that the process has, here B: (A: is
// current for every other row): a pattern without a drive searches it, and
// one with A: searches A:.
TEST_F(Wine, APatternSearchesTheCurrentDrive)
{
    if (in_folder_exe().empty())
        GTEST_SKIP() << "VOKT_IN_FOLDER is not set";
    RunResult result = vokt_in_folder("B:\\", {"*.lbr", "a:t*.lbr"});
    expect_run(result, crlf(listings("X.LBR Y.LBR A:THREE.LBR A:TWO.LBR")), 0);
}

// What a pattern passes over: a folder named like a library, a name that
// begins with '.' (found by its short name otherwise), and a folder part of
// two separators alone, which names no share.
TEST_F(Wine, PatternsFindFilesOnly)
{
    std::filesystem::create_directory(*root / "A/FOLDER.LBR");
    write_file(*root / "A/.hidden.lbr", small_library());
    RunResult folder = vokt_exe({"*.lbr"});
    std::filesystem::remove(*root / "A/FOLDER.LBR");
    std::filesystem::remove(*root / "A/.hidden.lbr");
    expect_run(folder, crlf(listings("LOWER.LBR ONE.LBR THREE.LBR TWO.LBR")), 0);
    expect_run(vokt_exe({"\\\\*.lbr"}), crlf(usage_text), 0, "vokt: no file matches \\\\*.lbr\r\n");
}

// A name that opens nothing, missing, a folder or a device, is not read
// from another handle, such as standard input holding a library.
TEST_F(Wine, AMissingNameReadsNothingElse)
{
    std::filesystem::create_directory(*root / "A/FOLDER.LBR");
    for (auto [word, shown] : {std::pair{"none", "NONE.LBR"}, {"folder", "FOLDER.LBR"}, {"nul", "NUL.LBR"}}) {
        SCOPED_TRACE(word);
        RunResult result = run_program({"/bin/sh", "-c", "exec wine \"$0\" \"$1\" < ONE.LBR", exe, word}, *root / "A",
                                       environment());
        expect_run(result, crlf(load_error(shown)), 1);
    }
    std::filesystem::remove(*root / "A/FOLDER.LBR");
}

// Standard output on a full disk: the run ends with the write's error and
// status 1, never as if the listing had been written.
TEST_F(Wine, AFullDiskEndsWithTheWriteError)
{
    RunResult result = run_program({"/bin/sh", "-c", "exec wine \"$0\" one > /dev/full", exe}, *root / "A",
                                   environment());
    expect_run(result, "", 1, "vokt: cannot write standard output: No space left on device\r\n");
}

// A lookup or a search that Windows refuses for a cause says it: a loop of
// links (Wine's ERROR_CANT_RESOLVE_FILENAME); a folder that is not there
// is a pattern that finds nothing.
TEST_F(Wine, ALookupOrSearchThatFailsSaysWhy)
{
    std::filesystem::create_directory_symlink("loop", *root / "A/loop");
    const std::string loop = "Too many levels of symbolic links";
    RunResult pattern = vokt_exe({"loop\\*.lbr", "one"});
    RunResult name = vokt_exe({"loop\\x"});
    RunResult missing = vokt_exe({"nosuch\\*.lbr"});
    std::filesystem::remove(*root / "A/loop");
    expect_run(pattern, crlf(small_listing("ONE.LBR")), 1, crlf("vokt: cannot search LOOP\\: " + loop + "\n"));
    expect_run(name, crlf(load_error("LOOP\\X.LBR")), 1, crlf(cannot_read("LOOP\\X.LBR", loop)));
    expect_run(missing, crlf(usage_text), 0, "vokt: no file matches nosuch\\*.lbr\r\n");
}

// A path past 260 characters opens, and its folder is searched: six
// folders of 50 letters. Trailing blanks and dots of a shorter name are
// still stripped, and NUL is still a device.
TEST_F(Wine, APathPast260CharactersOpens)
{
    std::string folder;
    for (int i = 0; i < 6; ++i)
        folder += std::string(50, 'd') + "\\";
    std::string host_folder = folder;
    std::replace(host_folder.begin(), host_folder.end(), '\\', '/');
    std::filesystem::create_directories(*root / ("A/" + host_folder));
    write_file(*root / ("A/" + host_folder + "DEEP.LBR"), small_library());
    RunResult deep = vokt_exe({folder + "deep", folder + "*.lbr"});
    RunResult short_names = vokt_exe({"one.lbr ", "one.lbr.", "nul"});
    std::filesystem::remove_all(*root / "A/dddddddddddddddddddddddddddddddddddddddddddddddddd");
    std::string shown = folder;
    std::transform(shown.begin(), shown.end(), shown.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    expect_run(deep, crlf(small_listing(shown + "DEEP.LBR") + small_listing(shown + "DEEP.LBR")), 0);
    expect_run(short_names, crlf(small_listing("ONE.LBR ") + small_listing("ONE.LBR.") + load_error("NUL.LBR")), 1);
}

// A word with characters that the ANSI code page lacks reaches the program
// whole: it opens its own file, never one that a '?' in their place would
// match. A file or a pipe gets the name in the ANSI code page, '?' for
// what it lacks; r\xE9sum\xE9 keeps the bytes that it had (E9 in code
// page 1252).
TEST_F(Wine, AWordBeyondTheAnsiCodePageOpensItsOwnFile)
{
    std::filesystem::create_directories(*root / "A/wide");
    write_file(*root / "A/wide/\xE6\x97\xA5\xE6\x9C\xAC.lbr", small_library());
    write_library(*root / "A/wide/AB.LBR", dated_directory(1, 0));
    std::vector<std::string> variables = environment();
    variables.push_back("LANG=C.UTF-8");
    RunResult wide = run_program({"wine", exe, "wide\\\xE6\x97\xA5\xE6\x9C\xAC.lbr"}, *root / "A", variables);
    RunResult accent = run_program({"wine", exe, "accent\\r\xC3\xA9sum\xC3\xA9"}, *root / "A", variables);
    RunResult terminal = run_on_terminal({"wine", exe, "wide\\\xE6\x97\xA5\xE6\x9C\xAC.lbr"}, *root / "A", variables);
    std::filesystem::remove_all(*root / "A/wide");
    expect_run(wide, crlf(small_listing("WIDE\\??.LBR")), 0);
    expect_run(accent, crlf(small_listing("ACCENT\\R\xE9SUM\xE9.LBR")), 0);
    // On a console, through the wide call: the name as it is.
    EXPECT_NE(terminal.out.find("Library: WIDE\\\xE6\x97\xA5\xE6\x9C\xAC.LBR"), std::string::npos) << terminal.out;
    EXPECT_EQ(terminal.status, 0);
}

// A library shorter than its members need is listed, then told on
// standard error; the status stays 0.
TEST_F(Wine, ALibraryCutShortIsTold)
{
    write_file(*root / "A/CUT.LBR", small_library().substr(0, 200));
    RunResult cut = vokt_exe({"cut"});
    std::filesystem::remove(*root / "A/CUT.LBR");
    expect_run(cut, crlf(small_listing("CUT.LBR")), 0,
               "vokt: CUT.LBR is shorter than its directory says: its members need 384 bytes, the file holds 200\r\n");
}

// Standard output closed: the write's error, a bad handle.
TEST_F(Wine, AClosedStandardOutputIsAWriteError)
{
    RunResult result = run_program({"/bin/sh", "-c", "exec wine \"$0\" one >&-", exe}, *root / "A", environment());
    expect_run(result, "", 1, "vokt: cannot write standard output: Bad file descriptor\r\n");
}

// A disk that fills in mid-write (the fault library's full-after-8k): the
// same error, after the bytes that it took.
TEST_F(Wine, ADiskThatFillsInMidWriteSaysSo)
{
    write_library(*root / "A/BIG.LBR", dated_directory(64, 3));
    std::vector<std::string> variables = environment();
    variables.insert(variables.end(), {std::string("LD_PRELOAD=") + VOKT_FAULTS, "VOKT_FAULT=full-after-8k"});
    RunResult result = run_program({"/bin/sh", "-c", "exec wine \"$0\" big big > FULL.OUT", exe}, *root / "A", variables);
    EXPECT_EQ(std::filesystem::file_size(*root / "A/FULL.OUT"), 8192u);
    std::filesystem::remove(*root / "A/FULL.OUT");
    std::filesystem::remove(*root / "A/BIG.LBR");
    expect_run(result, "", 1, "vokt: cannot write standard output: No space left on device\r\n");
}

// A reader that takes ten bytes and goes away: the run ends quietly, with
// status 1, as on POSIX.
TEST_F(Wine, AReaderThatGoesAwayEndsTheRunQuietly)
{
    write_library(*root / "A/BIG.LBR", dated_directory(64, 3));
    RunResult result = run_program({"/bin/bash", "-c",
                                    "wine \"$0\" big big big big big big big big | (sleep 1; head -c 10); "
                                    "echo -n \"|${PIPESTATUS[0]}\"",
                                    exe},
                                   *root / "A", environment());
    std::filesystem::remove(*root / "A/BIG.LBR");
    expect_run(result, "\r\nLibrary:|1", 0, "");
}

// A listing of several times the output buffer: each buffer is written
// whole, and the whole equals the listing of one library as many times;
// and one that fills the buffer to its last byte, 65,536, written in one
// call of that size (three listings and the error line of a name that
// long, which the host's build of the same code writes so).
TEST_F(Wine, AListingOfManyBuffersIsWrittenWhole)
{
    write_library(*root / "A/BIG.LBR", dated_directory(64, 3));
    RunResult one = vokt_exe({"big"});
    RunResult eight = vokt_exe(split("big big big big big big big big"));
    std::string dots;
    for (int i = 0; i < 3701; ++i)
        dots += "./";
    RunResult full = vokt_exe({"big", "big", "big", "x/../" + dots + "bog"});
    std::filesystem::remove(*root / "A/BIG.LBR");
    ASSERT_EQ(one.status, 0);
    ASSERT_GT(eight.out.size(), 2u * 65536);
    std::string want;
    for (int i = 0; i < 8; ++i)
        want += one.out;
    expect_run(eight, want, 0);
    expect_run(full, one.out + one.out + one.out + crlf(load_error("X/../" + dots + "BOG.LBR")), 1);
    // The program's own bytes, before text mode adds a CR to each line.
    EXPECT_EQ(full.out.size() - static_cast<size_t>(std::count(full.out.begin(), full.out.end(), '\n')), 65536u);
}

// Windows' own prefix \\?\ names a folder like any other directory part:
// its '?' is no wildcard, and no drive letter goes before it. (Wine takes
// a path after \\?\unix as the host's, letter case and all.)
TEST_F(Wine, WordsWithWindowsOwnPrefix)
{
    std::string folder = "\\\\?\\unix" + backslashed(*root / "A") + "\\";
    std::string shown = upper_cased(folder);
    expect_run(vokt_exe({folder + "ONE", folder + "T*.LBR"}),
               crlf(listings(shown + "ONE.LBR " + shown + "THREE.LBR " + shown + "TWO.LBR")), 0);
}

} // namespace
