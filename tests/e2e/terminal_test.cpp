// Standard output on a terminal: control bytes of names show as '?', one
// for one, so that no name can act as a command to the terminal. To a pipe
// every byte stays as it is.
#include <filesystem>

#include "e2e.h"

namespace {

const std::string title_name = "\x1B]0;PWN\x07";  // sets a window title
const std::string clear_name = "\x1B[2J";          // clears the screen
const std::string home_type = "\x1B[H";            // moves the cursor home

// The names of the members, as the listing of each kind of output shows
// them: a title, a clear-screen with a cursor-home type, and a high byte.
struct Shown {
    std::string title;
    std::string clear;
};

const Shown raw = {title_name + ".AB", clear_name + "." + home_type};
const Shown on_terminal = {"?]0;PWN?.AB", "?[2J.?[H"};

std::string hostile_library(uint16_t update_date)
{
    TestEntry title;
    title.name = title_name;
    title.type = "AB";
    title.index = 1;
    title.length = 1;
    TestEntry clear;
    clear.name = clear_name;
    clear.type = home_type;
    clear.index = 2;
    clear.length = 1;
    TestEntry accent;
    accent.name = "CAF\xE9";
    accent.index = 3;
    accent.length = 1;
    return directory_bytes({directory_entry_of(1, update_date), title, clear, accent}, 1, true);
}

std::string brief_listing(const Shown& shown)
{
    return "\nLibrary: TERM.LBR"
           "\nName      Sectors  Name      Sectors  Name      Sectors  Name      Sectors  \n\n"
           "directory       1  " + shown.title + "     1  " + shown.clear + "        1  CAF\xE9            1  \n"
           "\n"
           "    512 bytes used;    4 active entries;     0 deleted;     0 empty.\n";
}

std::string full_listing(const Shown& shown)
{
    return "\nLibrary: TERM.LBR"
           "\nFilename       Bytes  Sectors  Index   --- Created ---    --- Updated ---"
           "\ndirectory        128        1      0                     01/01/78 00:00:00"
           "\n" + shown.title + "      128        1      1"
           "\n" + shown.clear + "         128        1      2"
           "\nCAF\xE9             128        1      3"
           "\n"
           "\n    512 bytes used;    4 active entries;     0 deleted;     0 empty.\n";
}

TEST(Terminal, ControlBytesOfNamesShowAsQuestionMarks)
{
    TempDir dir;
    write_file(dir / "RED.LBR", small_library());
    write_file(dir / "\x1B[31mRED.LBR", small_library());
    struct Case {
        const char* what;
        std::string library;
        std::vector<std::string> words;
        std::string on_terminal;
        std::string to_pipe;
    } cases[] = {
        {"brief listing", hostile_library(0), {"term"}, brief_listing(on_terminal), brief_listing(raw)},
        {"full listing", hostile_library(1), {"term"}, full_listing(on_terminal), full_listing(raw)},
        {"library name", "", {"\x1B[31mred"}, small_listing("?[31MRED.LBR"), small_listing("\x1B[31MRED.LBR")},
        {"missing name", "", {"\x1Bgone\x9B"}, load_error("?GONE?.LBR"), load_error("\x1BGONE\x9B.LBR")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.library.empty())
            write_library(dir / "TERM.LBR", c.library);
        int status = c.what == std::string("missing name") ? 1 : 0;
        expect_run(run_on_terminal(vokt_command(c.words), dir.path), crlf(c.on_terminal), status);
        expect_run(vokt(dir, c.words), c.to_pipe, status);
    }
}

// The program's own control characters are not outside text: the bell of
// the CRC warning and the tabs of the messages reach the terminal.
TEST(Terminal, TheProgramsOwnTextIsUnchanged)
{
    TempDir dir;
    std::string library = small_library();
    library[34] = 'J';
    write_file(dir / "BAD.LBR", library);
    std::string listing = small_listing("BAD.LBR");
    listing.replace(listing.find("HELLO"), 5, "HJLLO");
    expect_run(run_on_terminal(vokt_command({"bad"}), dir.path),
               crlf("Warning: Directory CRC error.\a\nDirectory seems to have 4 entries.\n" + listing), 0);
    expect_run(run_on_terminal(vokt_command({"x.com"}), dir.path), crlf(filetype_message), 1, refused("x.com"));
}

// The cause of a failed read, on standard error, shows a control byte of
// the library's name as '?' where standard error is a terminal, and as it
// stands anywhere else, whatever standard output is.
TEST(Terminal, TheCauseOfAFailedReadOnATerminal)
{
    TempDir dir;
    std::filesystem::create_symlink("/proc/self/mem", dir / (clear_name + ".LBR"));
    std::string command = vokt_shell_command({clear_name});
    // Standard error on the terminal, standard output elsewhere.
    RunResult shown = run_on_terminal({"/bin/sh", "-c", command + " 2>&1 >/dev/null"}, dir.path);
    expect_run(shown, "vokt: cannot read ?[2J.LBR: Input/output error\r\n", 1);
    RunResult raw_cause =
        run_on_terminal({"/bin/bash", "-c", "set -o pipefail; " + command + " 2>&1 >/dev/null | cat"}, dir.path);
    expect_run(raw_cause, crlf("vokt: cannot read " + clear_name + ".LBR: Input/output error\n"), 1);
    // A name past 16 bits shows whole: 33,000 "./", past the longest path.
    std::string dots;
    for (int i = 0; i < 33000; ++i)
        dots += "./";
    RunResult long_cause =
        run_on_terminal({"/bin/sh", "-c", vokt_shell_command({dots + "x"}) + " 2>&1 >/dev/null"}, dir.path);
    expect_run(long_cause, "vokt: cannot read " + dots + "X.LBR: File name too long\r\n", 1);
}

} // namespace
