// VOKT.EXE under DOSBox, headless. Drives A:, B: and R: are folders of the
// test's own, A: current; the program and the batch file are on D: and the
// outputs go to E:, so that no search finds them. Each test runs its
// command lines in one DOSBox session, each line's standard output to a
// file of its own and its exit status read with IF ERRORLEVEL. VOKT_DOS_EXE
// names the program; without it the tests are skipped. VOKT_DOS_VERSION,
// such as "2 0", makes DOSBox report that version of DOS.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../e2e/drive_suite.h"
#include "platform/dos/tail.h"

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fills a folder (made if need be) with `count` files named PREFIX0000.LBR
// on, each holding `bytes`.
void write_numbered_files(const std::filesystem::path& folder, char prefix, int count, const std::string& bytes)
{
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%c%04d.LBR", prefix, i);
        write_file(folder / name, bytes);
    }
}

// A DOS command line's result: what went to its standard output, and the
// status as a batch file tells it (0 to 255).
struct DosResult {
    std::string out;
    int status = -1;
};

class Dos : public DriveSuite {
protected:
    static void SetUpTestSuite()
    {
        if (!make_root("VOKT_DOS_EXE", {"D", "E"}))
            return;
        std::filesystem::copy_file(exe, *root / "D/VOKT.EXE");
    }

    static void TearDownTestSuite()
    {
        remove_root();
    }

    // Runs each command line in turn, with A: current in its root folder,
    // in one session, as "ver set VERSION" reports DOS (the environment's
    // VOKT_DOS_VERSION when `version` is empty), after DOSBox's commands
    // `before`.
    static std::vector<DosResult> run_in_dos(const std::vector<std::string>& lines, std::string version = "",
                                             const std::vector<std::string>& before = {})
    {
        if (version.empty() && std::getenv("VOKT_DOS_VERSION") != nullptr)
            version = std::getenv("VOKT_DOS_VERSION");
        std::string batch = "@ECHO OFF\r\nA:\r\nCD \\\r\n";
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string n = std::to_string(i);
            std::string status = "E:\\S" + n + ".TXT";
            // A false IF still makes the file that its line redirects to,
            // so every status is written on a line of its own.
            // A line with a redirection of its own keeps it.
            bool redirected = lines[i].find('>') != std::string::npos;
            batch += lines[i] + (redirected ? "" : " > E:\\O" + n + ".TXT") + "\r\n";
            batch += "IF ERRORLEVEL 255 GOTO X" + n + "\r\n";
            batch += "IF ERRORLEVEL 1 GOTO Y" + n + "\r\n";
            batch += "ECHO 0> " + status + "\r\nGOTO Z" + n + "\r\n";
            batch += ":X" + n + "\r\nECHO 255> " + status + "\r\nGOTO Z" + n + "\r\n";
            batch += ":Y" + n + "\r\nECHO 1> " + status + "\r\n";
            batch += ":Z" + n + "\r\n";
        }
        batch += "EXIT\r\n";
        write_file(*root / "D/RUN.BAT", batch);
        for (const auto& entry : std::filesystem::directory_iterator(*root / "E"))
            std::filesystem::remove(entry.path());
        std::vector<std::string> args = {"dosbox", "-noconsole", "-exit"};
        for (const char* drive : {"A", "B", "R", "D", "E"})
            args.insert(args.end(), {"-c", std::string("mount ") + drive + " " + (*root / drive)});
        for (const std::string& command : before)
            args.insert(args.end(), {"-c", command});
        if (!version.empty())
            args.insert(args.end(), {"-c", "ver set " + version});
        args.insert(args.end(), {"-c", "D:\\RUN.BAT"});
        std::vector<std::string> command = {"timeout", "120"};
        command.insert(command.end(), args.begin(), args.end());
        RunResult session = run_program(command, root->path,
                                        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + root->path});
        EXPECT_EQ(session.status, 0) << "DOSBox: " << session.err;
        std::vector<DosResult> results;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string n = std::to_string(i);
            DosResult result;
            result.out = read_file(*root / ("E/O" + n + ".TXT"));
            std::string status = read_file(*root / ("E/S" + n + ".TXT"));
            if (!status.empty())
                result.status = std::atoi(status.c_str());
            results.push_back(result);
        }
        return results;
    }

    static std::string vokt_line(const std::string& words)
    {
        return words.empty() ? "D:\\VOKT.EXE" : "D:\\VOKT.EXE " + words;
    }

    // Runs the rows in one session and checks each.
    static void expect_rows(const std::vector<DriveRow>& rows)
    {
        std::vector<std::string> lines;
        for (const DriveRow& row : rows)
            lines.push_back(vokt_line(row.words));
        std::vector<DosResult> results = run_in_dos(lines);
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].words);
            EXPECT_EQ(results[i].out, crlf(rows[i].out));
            EXPECT_EQ(results[i].status, rows[i].status);
        }
    }
};

TEST_F(Dos, ExpansionWithDrives)
{
    expect_rows(expansion_rows());
}

TEST_F(Dos, NamesOnDrivesAndInAnyCase)
{
    expect_rows(name_rows());
}

// The words come from the command tail, split at blanks and tabs.
TEST_F(Dos, WordsAreSplitAtBlanksAndTabs)
{
    expect_rows({{"one\ttwo", listings("ONE.LBR TWO.LBR"), 0},
                 {"  one  \t  three ", listings("ONE.LBR THREE.LBR"), 0}});
}

TEST_F(Dos, DevicesAreNotLibraries)
{
    expect_rows(device_rows({"PRN", "COM1", "LPT1", "CLOCK$"}));
}

// Z is a drive like any other: DOSBox keeps its own programs there.
TEST_F(Dos, DriveZIsADrive)
{
    expect_rows({{"z:*.com", filetype_message, 1}});
}

// However a run ends, the drive that was current stays current: the next
// line's names are found on A.
TEST_F(Dos, TheUsersDriveStaysCurrent)
{
    std::vector<std::string> lines;
    for (const char* words : {"b:*.lbr", "b:none", "b:*.lbr b:x.com", "b:*.doc", "r:*.lbr !r:rone.lbr"}) {
        lines.push_back(vokt_line(words));
        lines.push_back(vokt_line("one"));
    }
    std::vector<DosResult> results = run_in_dos(lines);
    for (size_t i = 1; i < lines.size(); i += 2) {
        SCOPED_TRACE(lines[i - 1]);
        EXPECT_EQ(results[i].out, crlf(small_listing("ONE.LBR")));
        EXPECT_EQ(results[i].status, 0);
    }
}

// Names without a drive are found on the drive that is current, here B:,
// which stays current after the run.
TEST_F(Dos, NamesWithoutADriveAreOnTheCurrentDrive)
{
    std::vector<DosResult> results =
        run_in_dos({"B:", vokt_line("*.lbr"), vokt_line("x"), vokt_line("b:*.lbr"), "A:", vokt_line("one")});
    EXPECT_EQ(results[1].out, crlf(listings("X.LBR Y.LBR")));
    EXPECT_EQ(results[2].out, crlf(listings("X.LBR")));
    EXPECT_EQ(results[3].out, crlf(listings("B:X.LBR B:Y.LBR")));
    EXPECT_EQ(results[5].out, crlf(small_listing("ONE.LBR")));
}

// Redirected output gets every byte of a name as it stands.
TEST_F(Dos, RedirectedOutputKeepsEveryByte)
{
    TestEntry member;
    member.name = std::string("A\x1B") + "[2J\x07";
    member.type = "\x01Z";
    member.index = 1;
    member.length = 2;
    write_library(*root / "A/CTRL.LBR", directory_bytes({directory_entry_of(1), member}, 1, true));
    std::vector<DosResult> results = run_in_dos({vokt_line("ctrl")});
    std::filesystem::remove(*root / "A/CTRL.LBR");
    std::string cell = std::string("A\x1B") + "[2J\x07.\x01Z";
    cell.resize(12, ' ');
    EXPECT_EQ(results[0].out, crlf("\nLibrary: CTRL.LBR"
                                   "\nName      Sectors  Name      Sectors  Name      Sectors  Name      Sectors  \n\n"
                                   "directory       1  " + cell + "    2  \n"
                                   "\n"
                                   "    384 bytes used;    2 active entries;     0 deleted;     2 empty.\n"));
    EXPECT_EQ(results[0].status, 0);
}

// A folder of 1,000 files: a pattern that finds them all gets the
// too-many message with their count, one that finds a few lists them.
TEST_F(Dos, AThousandFilesInAFolder)
{
    write_numbered_files(*root / "A/MANY", 'F', 1000, small_library());
    std::vector<DosResult> results =
        run_in_dos({vokt_line("many\\*.lbr"), vokt_line("many\\F099?.LBR"), vokt_line("one")});
    std::filesystem::remove_all(*root / "A/MANY");
    EXPECT_EQ(results[0].out, crlf(too_many_message(1000)));
    EXPECT_EQ(results[0].status, 1);
    std::string ten;
    for (int i = 990; i < 1000; ++i)
        ten += small_listing("MANY\\F0" + std::to_string(i) + ".LBR");
    EXPECT_EQ(results[1].out, crlf(ten));
    EXPECT_EQ(results[1].status, 0);
    EXPECT_EQ(results[2].out, crlf(small_listing("ONE.LBR")));
}

// A folder of 1,500 libraries gives what it gives on Linux: the too-many
// message with their count, and with exclusions that leave 100, their
// listings; so do 1,000 files 62 characters deep. The names held do not
// grow with what the pattern finds.
TEST_F(Dos, BigFoldersGiveTheirCountOrTheirListings)
{
    write_numbered_files(*root / "A/K", 'K', 1500, small_library());
    std::string deep = "DEEPDIR1\\DEEPDIR2\\DEEPDIR3\\DEEPDIR4\\DEEPDIR5\\DEEPDIR6\\DEEPDIR7";
    ASSERT_EQ(deep.size() + 1 + 12, 75u);  // 62 characters of folders, then the name
    std::string host_deep = deep;
    std::replace(host_deep.begin(), host_deep.end(), '\\', '/');
    write_numbered_files(*root / ("A/" + host_deep), 'F', 1000, "");
    std::string exclusions;
    for (int digit = 1; digit <= 9; ++digit)
        exclusions += " !K\\K0" + std::to_string(digit) + "*.*";
    std::vector<DosResult> results = run_in_dos(
        {vokt_line("k\\*.lbr"), vokt_line("k\\*.lbr !K\\K1*.*" + exclusions), vokt_line(deep + "\\*.lbr")});
    std::filesystem::remove_all(*root / "A/K");
    std::filesystem::remove_all(*root / "A/DEEPDIR1");
    EXPECT_EQ(results[0].out, crlf(too_many_message(1500)));
    EXPECT_EQ(results[0].status, 1);
    std::string hundred;
    for (int i = 0; i < 100; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "K\\K%04d.LBR", i);
        hundred += small_listing(name);
    }
    EXPECT_EQ(results[1].out, crlf(hundred));
    EXPECT_EQ(results[1].status, 0);
    EXPECT_EQ(results[2].out, crlf(too_many_message(1000)));
    EXPECT_EQ(results[2].status, 1);
}

// Memory that runs out, here in the search of 3,000 files on drive B,
// ends the run with status 32767, of which DOS keeps 255, and with drive A
// current again.
TEST_F(Dos, MemoryThatRunsOutAbortsWithTheUsersDrive)
{
    write_numbered_files(*root / "B/MANY", 'F', 3000, "");
    std::vector<DosResult> results = run_in_dos({vokt_line("b:many\\*.lbr"), vokt_line("one")});
    std::filesystem::remove_all(*root / "B/MANY");
    EXPECT_EQ(results[0].out, "");
    EXPECT_EQ(results[0].status, 255);
    EXPECT_EQ(results[1].out, crlf(small_listing("ONE.LBR")));
    EXPECT_EQ(results[1].status, 0);
}

// A disk that fills up is a write error: status 1, and what fitted is
// written.
TEST_F(Dos, ADiskThatFillsUpIsAWriteError)
{
    std::filesystem::create_directories(*root / "A/HUNDRED");
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        std::string name = "L" + std::to_string(1000 + i).substr(1) + ".LBR";
        write_file(*root / ("A/HUNDRED/" + name), small_library());
        expected += small_listing("HUNDRED\\" + name);
    }
    // A floppy of 360 KB with 7 KB left.
    std::string image = *root / "full.img";
    std::string filler = *root / "filler.bin";
    write_file(filler, std::string(355000, '\0'));
    ASSERT_EQ(run_program({"mkfs.fat", "-C", image, "360"}, root->path).status, 0);
    ASSERT_EQ(run_program({"mcopy", "-i", image, filler, "::FILLER.BIN"}, root->path).status, 0);
    std::vector<std::string> lines = {vokt_line("hundred\\*.lbr") + " > F:\\OUT.TXT", "COPY F:\\OUT.TXT E:\\FULL.TXT"};
    std::vector<DosResult> results = run_in_dos(lines, "", {"imgmount f " + image + " -t floppy"});
    std::filesystem::remove_all(*root / "A/HUNDRED");
    EXPECT_EQ(results[0].status, 1);
    std::string written = read_file(*root / "E/FULL.TXT");
    EXPECT_GT(written.size(), 4000u);
    EXPECT_LT(written.size(), crlf(expected).size());
    EXPECT_EQ(written, crlf(expected).substr(0, written.size()));
}

// Every library of a collection lists as the native program lists it, CR
// LF aside. VOKT_CORPUS names the folder; each library is listed under a
// name of 8.3 form.
TEST_F(Dos, ARealCollectionListsAsNatively)
{
    const char* corpus = std::getenv("VOKT_CORPUS");
    if (corpus == nullptr || !std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "VOKT_CORPUS is not set";
    std::filesystem::create_directories(*root / "A/CORPUS");
    std::vector<std::string> names;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> lines;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string name = "C" + std::to_string(1000 + i).substr(1) + ".LBR";
        std::filesystem::copy_file(files[i], *root / ("A/CORPUS/" + name));
        names.push_back(name);
        lines.push_back(vokt_line("corpus\\" + name));
    }
    std::vector<DosResult> results = run_in_dos(lines);
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        RunResult native = run_program(vokt_command({"CORPUS\\" + names[i]}), *root / "A/CORPUS/..");
        EXPECT_EQ(results[i].out, crlf(native.out));
        EXPECT_EQ(results[i].status, native.status);
    }
    std::filesystem::remove_all(*root / "A/CORPUS");
}

// The catalogue recipe that README.TXT gives for DOSBox, as it gives it:
// the batch file made on the host by its shell lines, then run in DOSBox.
// Every library is listed in a run of its own, in the batch's order, damaged
// ones and names that begin with a digit included, and FAILED.TXT names
// those that failed. VOKT_DOS_README names README.TXT.
TEST_F(Dos, TheReadmesCatalogueForDosBoxListsEveryLibrary)
{
    const char* readme = std::getenv("VOKT_DOS_README");
    const char* corpus = std::getenv("VOKT_CORPUS");
    if (readme == nullptr || corpus == nullptr || !std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "VOKT_DOS_README or VOKT_CORPUS is not set";
    std::string text = read_file(readme);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    size_t from = text.find("\n  for f in ");
    size_t to = text.find("  done > CATALOG.BAT\n", from);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    std::string script;
    std::istringstream lines(text.substr(from + 1, to + 20 - from));
    for (std::string line; std::getline(lines, line);)
        script += line.substr(2) + "\n";
    std::string folder = *root / "A/CAT";
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    // Names of 8.3 form, every other one beginning with a digit.
    for (size_t i = 0; i < files.size(); ++i) {
        std::string number = std::to_string(100 + i).substr(1);
        std::filesystem::copy_file(files[i], folder + "/" + (i % 2 == 0 ? "L" + number : number + "L") + ".LBR");
    }
    RunResult made = run_program({"/bin/sh", "-c", script}, folder);
    ASSERT_EQ(made.status, 0) << made.err;
    // VOKT.EXE on the PATH, as README.TXT has it.
    run_in_dos({"PATH D:\\", "CD \\CAT", "CALL CATALOG.BAT", "CD \\"});
    std::string expected;
    std::string failed;
    std::istringstream batch(read_file(folder + "/CATALOG.BAT"));
    size_t listed = 0;
    for (std::string line; std::getline(batch, line);) {
        if (line.rfind("VOKT ", 0) != 0)
            continue;
        std::string name = line.substr(5, line.find(' ', 5) - 5);
        RunResult native = run_program(vokt_command({name}), folder);
        expected += crlf(native.out);
        if (native.status != 0)
            failed += name + "\r\n";
        ++listed;
    }
    EXPECT_EQ(listed, files.size());
    EXPECT_NE(failed, "");
    EXPECT_EQ(read_file(folder + "/CATALOG.TXT"), expected);
    EXPECT_EQ(read_file(folder + "/FAILED.TXT"), failed);
    std::filesystem::remove_all(folder);
}

// A name is shown as DOS opens it, each part cut to 8 and 3: the listing
// names the file that it lists, and a missing one the file looked for.
TEST_F(Dos, NamesAreShownAsDosCutsThem)
{
    std::filesystem::create_directories(*root / "A/LBRS");
    write_file(*root / "A/LBRS/6502DASM.LBR", small_library());
    std::vector<DriveRow> rows = {
        {"LBRS\\6502DASMXYZ", listings("LBRS\\6502DASM.LBR"), 0},
        {"lbrsxyzzyq\\6502dasm.lbrx", load_error("LBRSXYZZ\\6502DASM.LBR"), 1},
        {"b:xylophones.lbr", load_error("B:XYLOPHON.LBR"), 1},
        {"lbrs\\6502dasm.lbr", listings("LBRS\\6502DASM.LBR"), 0},
        {"b:xylophones.lbrzz", load_error("B:XYLOPHON.LBR"), 1},
        // Folders cut like files, and the parts after them each as itself.
        {"abcdefghij.klmn\\one", load_error("ABCDEFGH.KLM\\ONE.LBR"), 1},
        {"x.y\\abcdefghij", load_error("X.Y\\ABCDEFGH.LBR"), 1},
        // Parts of two dots, which DOS refuses, stay whole; so do . and ..
        {"one.lbr.old", load_error("ONE.LBR.OLD"), 1},
        {"abcdefghij..lbr", load_error("ABCDEFGHIJ..LBR"), 1},
        {"a.b.lbrx", load_error("A.B.LBRX"), 1},
        {"x.y.z\\one", load_error("X.Y.Z\\ONE.LBR"), 1},
        {".\\lbrs\\..\\lbrs\\6502dasm", listings(".\\LBRS\\..\\LBRS\\6502DASM.LBR"), 0},
    };
    expect_rows(rows);
    std::filesystem::remove_all(*root / "A/LBRS");
}

// DOS passes 126 characters of a command line; a longer line may have
// lost its last words, here an exclusion, and nothing of it is listed.
TEST_F(Dos, ALineLongerThanDosPassesIsRefused)
{
    std::string eight;
    for (int i = 0; i < 8; ++i)
        eight += " !NOSUCH.LBR";
    // The tail is the words after a blank: 125 characters pass, 126 may
    // have been cut.
    std::string fits = "*.LBR !TWO.LBR" + eight + " !ABCDEFGH.LBR";
    std::string fills = "*.LBR !TWO.LBR" + eight + " !ABCDEFGHI.LBR";
    std::string longer = fills + " !ONE.LBR !THREE.LBR";
    ASSERT_EQ(1 + fits.size(), 125u);
    ASSERT_EQ(1 + fills.size(), 126u);
    std::vector<DosResult> results = run_in_dos({vokt_line(fits), vokt_line(fills), vokt_line(longer)});
    EXPECT_EQ(results[0].out, crlf(listings("LOWER.LBR ONE.LBR THREE.LBR")));
    EXPECT_EQ(results[0].status, 0);
    for (size_t i : {1, 2}) {
        EXPECT_EQ(results[i].out, "");
        EXPECT_EQ(results[i].status, 1);
    }
}

// DOS 1 has no handles: the program says so and ends.
TEST_F(Dos, DosOneIsRefused)
{
    std::vector<DosResult> results = run_in_dos({vokt_line("one")}, "1 0");
    EXPECT_EQ(results[0].out, "vokt: needs MS-DOS 2.0 or later.\r\n");
    EXPECT_EQ(results[0].status, 0);
}

} // namespace
