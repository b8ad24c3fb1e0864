// vokt.exe under Wine, with drives A:, B: and R: mapped to directories of the
// test's own and A: current. VOKT_EXE names the program; without it the
// tests are skipped.
#include <cctype>
#include <filesystem>

#include "../e2e/drive_suite.h"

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
        // run, it would hold that run's output pipes open for seconds.
        run_program({"/bin/sh", "-c", "wineserver -p </dev/null >/dev/null 2>&1"}, root->path, environment());
        run_program({"/bin/sh", "-c", "wineboot -i </dev/null >/dev/null 2>&1"}, root->path, environment());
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
};

TEST_F(Wine, ExpansionWithRealDrives)
{
    for (const DriveRow& row : expansion_rows())
        expect_run(vokt_exe(split(row.words)), crlf(row.out), row.status);
}

TEST_F(Wine, NamesOnDrivesAndInAnyCase)
{
    for (const DriveRow& row : name_rows())
        expect_run(vokt_exe(split(row.words)), crlf(row.out), row.status);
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

} // namespace
