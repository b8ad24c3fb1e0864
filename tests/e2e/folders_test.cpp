// Folders and names as a POSIX file system has them: folders that differ
// only in letter case, and names that hold '?' or '*'.
#include <algorithm>
#include <filesystem>

#include "e2e.h"

namespace {

// A library whose one member names it (a tag of five letters), so that a
// listing shows which file it read.
std::string tagged_library(const std::string& tag)
{
    TestEntry member;
    member.name = tag;
    member.type = "COM";
    member.index = 1;
    member.length = 2;
    return directory_bytes({directory_entry_of(1), member}, 1, true);
}

std::string tagged_listing(const std::string& shown, const std::string& tag)
{
    std::string listing = small_listing(shown);
    listing.replace(listing.find("HELLO"), 5, tag);
    return listing;
}

// Sub/ and sub/ differ only in case, and so do Deep/ and deep/, of which
// only deep/ holds Two/.
class Folders : public testing::Test {
protected:
    TempDir dir;
    void SetUp() override
    {
        for (const char* folder : {"Sub", "sub", "Deep/one", "deep/Two"})
            std::filesystem::create_directories(dir / folder);
        for (auto [file, tag] : {std::pair{"Sub/A.LBR", "SUB_A"}, {"Sub/b.lbr", "SUB_B"}, {"Sub/X.LBR", "SUB_X"},
                                 {"sub/A.LBR", "LOW_A"}, {"sub/c.lbr", "LOW_C"}, {"sub/x.lbr", "LOW_X"},
                                 {"deep/Two/z.lbr", "DEEPZ"}})
            write_library(dir / file, tagged_library(tag));
    }
};

// Each word lists the library of the folder it names: the folder as typed
// if there is one, else upper-cased, else each that matches without regard
// to case in byte order until the name is found. A pattern's names open in
// the folder that it searched.
TEST_F(Folders, EachWordListsTheLibraryOfItsFolder)
{
    struct Case {
        std::vector<std::string> words;
        std::string out;
        std::string err = "";
    } cases[] = {
        {{"sub/*.lbr"},
         tagged_listing("SUB/A.LBR", "LOW_A") + tagged_listing("SUB/C.LBR", "LOW_C") +
             tagged_listing("SUB/X.LBR", "LOW_X")},
        {{"Sub/*.lbr"},
         tagged_listing("SUB/A.LBR", "SUB_A") + tagged_listing("SUB/B.LBR", "SUB_B") +
             tagged_listing("SUB/X.LBR", "SUB_X")},
        // Neither as typed nor upper-cased: the first in byte order.
        {{"SUB/*.LBR"},
         tagged_listing("SUB/A.LBR", "SUB_A") + tagged_listing("SUB/B.LBR", "SUB_B") +
             tagged_listing("SUB/X.LBR", "SUB_X")},
        {{"sub\\*.lbr"},
         tagged_listing("SUB\\A.LBR", "LOW_A") + tagged_listing("SUB\\C.LBR", "LOW_C") +
             tagged_listing("SUB\\X.LBR", "LOW_X")},
        {{"sub/*.lbr", "!sub/c.lbr", "!sub/x.lbr"}, tagged_listing("SUB/A.LBR", "LOW_A")},
        {{"sub/a"}, tagged_listing("SUB/A.LBR", "LOW_A")},
        {{"Sub/A.LBR"}, tagged_listing("SUB/A.LBR", "SUB_A")},
        {{"sub/x"}, tagged_listing("SUB/X.LBR", "LOW_X")},
        {{"sub/c"}, tagged_listing("SUB/C.LBR", "LOW_C")},
        {{"SUB/c"}, tagged_listing("SUB/C.LBR", "LOW_C")},
        {{"sub/b"}, tagged_listing("SUB/B.LBR", "SUB_B")},
        // Deep/ comes first and has no Two/: deep/ is tried after it.
        {{"DEEP/TWO/z"}, tagged_listing("DEEP/TWO/Z.LBR", "DEEPZ")},
        {{"DEEP/TWO/*.lbr"}, tagged_listing("DEEP/TWO/Z.LBR", "DEEPZ")},
        {{"./SUB/../sub/c"}, tagged_listing("./SUB/../SUB/C.LBR", "LOW_C")},
        // Neither as typed nor upper-cased, and the first letter other than
        // either folder's: Sub/, the first in byte order, is searched.
        {{"sUB/*.lbr"},
         tagged_listing("SUB/A.LBR", "SUB_A") + tagged_listing("SUB/B.LBR", "SUB_B") +
             tagged_listing("SUB/X.LBR", "SUB_X")},
        // A folder that is not there has no names to present.
        {{"nosuchfolderatall/*.lbr", "sub/a"}, tagged_listing("SUB/A.LBR", "LOW_A"),
         "vokt: no file matches nosuchfolderatall/*.lbr\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.words));
        expect_run(vokt(dir, c.words), c.out, 0, c.err);
    }
    expect_run(vokt(dir, {"sub/d"}), load_error("SUB/D.LBR"), 1);
}

// Parts past 16 bits of a word, after 33,000 "./" before or after a
// folder: longer than any path of the system, so not found, with that
// cause, and the search for them ends.
TEST_F(Folders, PartsPastSixteenBitsEndTheirSearch)
{
    std::string dots;
    for (int i = 0; i < 33000; ++i)
        dots += "./";
    expect_run(vokt(dir, {"sub/" + dots + "a"}), load_error("SUB/" + dots + "A.LBR"), 1,
               cannot_read("SUB/" + dots + "A.LBR", name_too_long));
    expect_run(vokt(dir, {dots + "sub/a"}), load_error(dots + "SUB/A.LBR"), 1,
               cannot_read(dots + "SUB/A.LBR", name_too_long));
}

// A word that names an existing file exactly as typed is that file, '?'
// and '*' in it or not; any other word with them is a pattern.
TEST(NamesWithWildcards, AWordThatNamesAFileIsThatFile)
{
    TempDir dir;
    for (auto [file, tag] : {std::pair{"what?.lbr", "QMARK"}, {"whatA.lbr", "WHATA"}, {"all*.lbr", "STARS"},
                             {"allX.lbr", "ALL_X"}})
        write_library(dir / file, tagged_library(tag));
    struct Case {
        std::vector<std::string> words;
        std::string out;
        std::string err = "";
    } cases[] = {
        {{"what?.lbr"}, tagged_listing("WHAT?.LBR", "QMARK")},
        {{"all*.lbr"}, tagged_listing("ALL*.LBR", "STARS")},
        {{"what?.lbr", "all*.lbr"}, tagged_listing("WHAT?.LBR", "QMARK") + tagged_listing("ALL*.LBR", "STARS")},
        {{"./what?.lbr"}, tagged_listing("./WHAT?.LBR", "QMARK")},
        {{"a:what?.lbr"}, tagged_listing("A:WHAT?.LBR", "QMARK")},
        // Only drive A has files: on another, the word is a pattern there.
        {{"b:what?.lbr"}, usage_text, "vokt: no file matches b:what?.lbr\n"},
        // Not as typed: patterns, which match 8.3 names only.
        {{"WHAT?.LBR"}, tagged_listing("WHATA.LBR", "WHATA")},
        {{"al*.lbr"}, tagged_listing("ALLX.LBR", "ALL_X")},
        {{"what?.lbr", "!what?.lbr"}, usage_text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.words));
        expect_run(vokt(dir, c.words), c.out, 0, c.err);
    }
    // The catalogue's recipe, in a fixed order: each library once.
    std::string recipe = "find . -type f -iname '*.lbr' -print0 | sort -z | xargs -0 -n 1 " + vokt_shell_command({});
    expect_run(run_program({"/bin/sh", "-c", recipe}, dir.path),
               tagged_listing("./ALL*.LBR", "STARS") + tagged_listing("./ALLX.LBR", "ALL_X") +
                   tagged_listing("./WHAT?.LBR", "QMARK") + tagged_listing("./WHATA.LBR", "WHATA"),
               0);
}

} // namespace
