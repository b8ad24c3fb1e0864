// The real program's names: completion, the type check and the limit of
// 128.
#include <filesystem>

#include <sys/stat.h>

#include "e2e.h"

namespace {

TEST(Names, NoWordsGiveTheUsageText)
{
    TempDir dir;
    expect_run(vokt(dir, {}), usage_text, 0);
}

TEST(Names, WrongFileTypeIsRefusedBeforeAnythingIsListed)
{
    TempDir dir;
    write_file(dir / "GOOD.LBR", small_library());
    // The line that names the word follows the message, which is written
    // first.
    RunResult both = run_program({"/bin/sh", "-c", vokt_shell_command({"x.com"}) + " 2>&1"}, dir.path);
    expect_run(both, filetype_message + refused("x.com"), 1);
    for (std::vector<std::string> words : {std::vector<std::string>{"one.com"},
                                           {"good", "bad.com"},
                                           {"one."},
                                           {"good", "x.lb"},
                                           {"zcpr3.3"},
                                           {"x.lbx.lb"},
                                           {"lbr.x"}}) {
        SCOPED_TRACE(join(words));
        expect_run(vokt(dir, words), filetype_message, 1, refused(words.back()));
    }
}

std::vector<std::string> numbered_words(int count)
{
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i)
        words.push_back("l" + std::to_string(1000 + i));
    return words;
}

TEST(Names, AtMost128Names)
{
    TempDir dir;
    std::vector<std::string> words = numbered_words(129);
    expect_run(vokt(dir, words), too_many_message(129), 1);

    words.back() = "last.txt";
    expect_run(vokt(dir, words), filetype_message, 1, refused("last.txt"));
    // The first word refused is named, past the 128th too.
    words.push_back("later.txt");
    words[5] = "sixth.com";
    expect_run(vokt(dir, words), filetype_message, 1, refused("sixth.com"));
    // More words than 16 bits count: the count is told whole.
    expect_run(vokt(dir, std::vector<std::string>(70000, "x")), too_many_message(70000), 1);
}

// The libraries that numbered words name (L1000.LBR on) in the folder, and
// their listings.
std::string write_numbered_libraries(const TempDir& dir, const std::vector<std::string>& words)
{
    std::string expected;
    for (const std::string& word : words) {
        std::string name = "L" + word.substr(1) + ".LBR";
        write_file(dir / name, small_library());
        expected += small_listing(name);
    }
    return expected;
}

TEST(Names, Exactly128NamesAreAllListed)
{
    TempDir dir;
    std::vector<std::string> words = numbered_words(128);
    std::string expected = write_numbered_libraries(dir, words);
    expect_run(vokt(dir, words), expected, 0);
}

// One library open at a time: 16 open files are enough for 128.
TEST(Names, OneLibraryIsOpenAtATime)
{
    TempDir dir;
    std::vector<std::string> words = numbered_words(128);
    std::string expected = write_numbered_libraries(dir, words);
    std::vector<std::string> limited = {"/bin/sh", "-c", "ulimit -n 16 && exec \"$0\" \"$@\""};
    for (const std::string& word : vokt_command(words))
        limited.push_back(word);
    expect_run(run_program(limited, dir.path), expected, 0);
}

TEST(Names, CompletedUpperCaseNamesAreShownAndFound)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "sub/Deeper");
    write_file(dir / "one.lbr", small_library());
    write_file(dir / "sub/Deeper/Two.Lbr", small_library());
    write_file(dir / "zcpr3.3.lbr", small_library());
    write_file(dir / "ONE.LBR.OLD", small_library());
    // A folder already upper-case, a file in it not.
    std::filesystem::create_directories(dir / "UP");
    write_file(dir / "UP/lo.lbr", small_library());
    struct Case {
        const char* word;
        const char* shown;
    } cases[] = {
        {"one", "ONE.LBR"},
        {"One.Lbr", "ONE.LBR"},
        {"ONE.LBR", "ONE.LBR"},
        {"a:one", "A:ONE.LBR"},
        {"A:one", "A:ONE.LBR"},
        {"./one.lbr", "./ONE.LBR"},
        {"sub/deeper/two", "SUB/DEEPER/TWO.LBR"},
        {"sub\\deeper\\two", "SUB\\DEEPER\\TWO.LBR"},
        {"a:sub/deeper/../../one", "A:SUB/DEEPER/../../ONE.LBR"},
        // The type is the text from the first '.' or from the last.
        {"zcpr3.3.lbr", "ZCPR3.3.LBR"},
        {"one.lbr.old", "ONE.LBR.OLD"},
        {"up/lo", "UP/LO.LBR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        expect_run(vokt(dir, {c.word}), small_listing(c.shown), 0);
    }

    std::string absolute = dir / "sub/deeper/two";
    std::string shown = absolute;
    for (char& ch : shown)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    expect_run(vokt(dir, {absolute}), small_listing(shown + ".LBR"), 0);
}

TEST(Names, ExactUpperCaseNameComesFirst)
{
    TempDir dir;
    write_file(dir / "one.lbr", "junk");
    write_file(dir / "ONE.LBR", small_library());
    // Of the case variants, the first in byte order wins, whatever the
    // order of the folder: "TWo" < "TwO" < "Two" < "tWO" < ...
    for (const char* variant : {"two", "tWo", "TwO", "twO", "tWO", "Two"})
        write_file(dir / (std::string(variant) + ".lbr"), "junk");
    write_file(dir / "TWo.lbr", small_library());
    expect_run(vokt(dir, {"one"}), small_listing("ONE.LBR"), 0);
    expect_run(vokt(dir, {"two"}), small_listing("TWO.LBR"), 0);
}

// Two files whose names differ only in case: each word opens the file as
// typed (with ".LBR" appended when it has no type) if there is one, and
// the upper-cased name only after it. The listing shows the name
// upper-cased either way.
TEST(Names, TheFileAsTypedComesFirst)
{
    struct Case {
        const char* library;  // the other of a.lbr and A.LBR holds no library
        std::vector<std::string> words;
        std::string out;
        int status;
    } cases[] = {
        {"a.lbr", {"a.lbr"}, small_listing("A.LBR"), 0},
        {"a.lbr", {"./a.lbr"}, small_listing("./A.LBR"), 0},
        {"a.lbr", {"A.LBR"}, load_error("A.LBR"), 1},
        {"a.lbr", {"a"}, load_error("A.LBR"), 1},
        {"a.lbr", {"a.Lbr"}, load_error("A.LBR"), 1},
        {"A.LBR", {"A.LBR"}, small_listing("A.LBR"), 0},
        {"A.LBR", {"a"}, small_listing("A.LBR"), 0},
        {"A.LBR", {"a.Lbr"}, small_listing("A.LBR"), 0},
        {"A.LBR", {"a.lbr"}, load_error("A.LBR"), 1},
        // As the shell hands over a.lbr and A.LBR, both are listed, each
        // from its own file.
        {"a.lbr", {"a.lbr", "a.lbr"}, small_listing("A.LBR") + small_listing("A.LBR"), 0},
        {"A.LBR", {"A.LBR", "a.lbr"}, small_listing("A.LBR") + load_error("A.LBR"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.library) + " with " + c.words[0]);
        TempDir dir;
        bool lower = std::string(c.library) == "a.lbr";
        write_file(dir / "a.lbr", lower ? small_library() : "junk");
        write_file(dir / "A.LBR", lower ? "junk" : small_library());
        expect_run(vokt(dir, c.words), c.out, c.status);
    }
}

// Without regard to case, but whole names: no prefix of a name, no longer
// name, for the file and for each folder on the way; a byte above 127 is
// none of the letters, whose codes it holds in its low 7 bits.
TEST(Names, CaseVariantsAreWholeNames)
{
    struct Case {
        const char* file;
        const char* word;
        const char* shown;
    } cases[] = {
        {"one.lbr.bak", "one", "ONE.LBR"},
        {"one.lbrx", "one", "ONE.LBR"},
        {"onex.lbr", "one", "ONE.LBR"},
        {"on.lbr", "one", "ONE.LBR"},
        {"xne.lbr", "one", "ONE.LBR"},
        {"subdir/x.lbr", "sub/x", "SUB/X.LBR"},
        {"su/x.lbr", "sub/x", "SUB/X.LBR"},
        {"\xC1.lbr", "a", "A.LBR"},
        {"a.lbr", "\xC1", "\xC1.LBR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        std::filesystem::create_directories(std::filesystem::path(dir / c.file).parent_path());
        write_file(dir / c.file, small_library());
        expect_run(vokt(dir, {c.word}), load_error(c.shown), 1);
    }
}

// Something that is not a regular file under the upper-cased name does not
// hide a regular file whose name differs only in case; it is never opened.
TEST(Names, ARegularCaseVariantWinsOverAFifoOrADevice)
{
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "FIFO" : "link to /dev/zero");
        TempDir dir;
        write_file(dir / "one.lbr", small_library());
        if (kind == 0)
            ASSERT_EQ(mkfifo((dir / "ONE.LBR").c_str(), 0600), 0);
        else
            std::filesystem::create_symlink("/dev/zero", dir / "ONE.LBR");
        expect_run(vokt(dir, {"one"}), small_listing("ONE.LBR"), 0);
    }
}

// With standard input closed, a library may open as handle 0.
TEST(Names, ALibraryOpensWithStandardInputClosed)
{
    TempDir dir;
    write_file(dir / "ONE.LBR", small_library());
    expect_run(run_program({"/bin/sh", "-c", vokt_shell_command({"one"}) + " <&-"}, dir.path), small_listing("ONE.LBR"),
               0);
}

TEST(Names, OnlyDriveAExists)
{
    TempDir dir;
    write_file(dir / "ONE.LBR", small_library());
    expect_run(vokt(dir, {"b:one"}), load_error("B:ONE.LBR"), 1);
    expect_run(vokt(dir, {"q:one"}), load_error("Q:ONE.LBR"), 1);
    // A drive prefix and nothing after it, beside a file of that name.
    write_file(dir / "b:.LBR", small_library());
    expect_run(vokt(dir, {"b:"}), load_error("B:.LBR"), 1);
}

// A name that opens nothing is not read from another handle, such as
// standard input holding a library.
TEST(Names, AMissingNameReadsNothingElse)
{
    TempDir dir;
    write_file(dir / "ONE.LBR", small_library());
    for (auto [word, shown] : {std::pair{"none", "NONE.LBR"}, {"b:one", "B:ONE.LBR"}})
        expect_run(run_program({"/bin/sh", "-c", vokt_shell_command({word}) + " < ONE.LBR"}, dir.path),
                   load_error(shown), 1);
}

} // namespace
