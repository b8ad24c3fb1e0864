// The real program expanding wildcard words and exclusions in real folders.
#include <filesystem>

#include "e2e.h"

namespace {

// ONE.LBR, README.TXT, TWO.LBR and THREE.LBR, with a subdirectory that holds
// X.LBR, and names that the search does not see.
struct Drive {
    TempDir dir;
    Drive()
    {
        for (const char* name : {"ONE.LBR", "TWO.LBR", "THREE.LBR"})
            write_file(dir / name, small_library());
        write_file(dir / "README.TXT", "text\n");
        std::filesystem::create_directories(dir / "Sub");
        write_file(dir / "Sub/x.lbr", small_library());
        std::filesystem::create_directories(dir / "DIR.LBR");
        write_file(dir / "LONGNAMED.LBR", small_library());
        write_file(dir / "FOUR.LBRX", small_library());
        write_file(dir / "Z.LBRXX", small_library());
        write_file(dir / ".HIDDEN.LBR", small_library());
    }
};

std::string listings(std::initializer_list<const char*> names)
{
    std::string text;
    for (const char* name : names)
        text += small_listing(name);
    return text;
}

TEST(Expansion, WildcardsAndExclusions)
{
    Drive drive;
    const std::string only_8_3 =
        "; its own search sees 8.3 names only: give longer names as they are, or let the shell expand them\n";
    struct Case {
        std::vector<std::string> words;
        std::string out;
        int status;
        std::string err = "";
    } cases[] = {
        {{"*.LBR"}, listings({"ONE.LBR", "THREE.LBR", "TWO.LBR"}), 0},
        {{"*.lbr"}, listings({"ONE.LBR", "THREE.LBR", "TWO.LBR"}), 0},
        {{"T*.LBR"}, listings({"THREE.LBR", "TWO.LBR"}), 0},
        {{"*.LBR", "!TWO.LBR"}, listings({"ONE.LBR", "THREE.LBR"}), 0},
        {{"!TWO.LBR"}, filetype_message, 1, refused("README.TXT")},
        {{"*.DOC"}, usage_text, 0, "vokt: no file matches *.DOC\n"},
        // A word that finds nothing says so, and where the folder holds a
        // name that it would match but for the 8.3 rule, that too; names
        // that begin with '.' are passed over.
        {{"LONG*.lbr"}, usage_text, 0, "vokt: no file matches LONG*.lbr" + only_8_3},
        {{"a:LONG*.lbr"}, usage_text, 0, "vokt: no file matches a:LONG*.lbr" + only_8_3},
        {{"f*.lbrx", "one"}, listings({"ONE.LBR"}), 0, "vokt: no file matches f*.lbrx" + only_8_3},
        {{"?ONGNAMED.LBR"}, usage_text, 0, "vokt: no file matches ?ONGNAMED.LBR" + only_8_3},
        {{"?ONGNAME.LBR"}, usage_text, 0, "vokt: no file matches ?ONGNAME.LBR\n"},
        {{".H*.LBR"}, usage_text, 0, "vokt: no file matches .H*.LBR\n"},
        {{"z*.lbrxx"}, usage_text, 0, "vokt: no file matches z*.lbrxx" + only_8_3},
        // Without a type the search takes names without one: ONE.LBR, which
        // has its 8.3 form, is no name that the search passed over.
        {{"o*"}, usage_text, 0, "vokt: no file matches o*\n"},
        // Exclusions that leave nothing are no pattern that found nothing.
        {{"T*.LBR", "!T*.LBR"}, usage_text, 0},
        {{"!*.*"}, usage_text, 0},
        {{"!*.*", "sub/*.txt"}, usage_text, 0, "vokt: no file matches sub/*.txt\n"},
        {{"a:*.lbr"}, listings({"A:ONE.LBR", "A:THREE.LBR", "A:TWO.LBR"}), 0},
        {{"q:*.lbr"}, usage_text, 0, "vokt: no file matches q:*.lbr\n"},
        {{"b:*.lbr", "one"}, listings({"ONE.LBR"}), 0, "vokt: no file matches b:*.lbr\n"},
        {{"sub/*.lbr"}, listings({"SUB/X.LBR"}), 0},
        {{"a:SUB\\*.LBR"}, listings({"A:SUB\\X.LBR"}), 0},
        {{"nowhere/*.lbr"}, usage_text, 0, "vokt: no file matches nowhere/*.lbr\n"},
        // An exclusion compares directory parts before file names.
        {{"sub/*.lbr", "!X.LBR"}, listings({"SUB/X.LBR"}), 0},
        {{"sub/*.lbr", "!sub\\X.LBR"}, usage_text, 0},
        {{"sub/*.lbr", "!SUB/X.LBR"}, usage_text, 0},
        {{"*.LBR", "!two.lbr"}, listings({"ONE.LBR", "THREE.LBR"}), 0},
        {{"a:*.lbr", "!a:one.lbr", "!THREE.LBR"}, listings({"A:TWO.LBR"}), 0},
        {{"*.LBR", "sub/*.lbr", "!*.LBR"}, listings({"SUB/X.LBR"}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.words));
        expect_run(vokt(drive.dir, c.words), c.out, c.status, c.err);
    }
}

// A new user's folder: libraries named in both cases, one whose name is
// not ASCII, and a plain file beside a folder of the same name.
// In an empty folder, the "*.*" that a leading exclusion stands for finds
// nothing, and says nothing: no word of the user's found nothing.
TEST(Expansion, ALeadingExclusionInAnEmptyFolder)
{
    TempDir dir;
    expect_run(vokt(dir, {"!x.lbr"}), usage_text, 0);
}

TEST(Expansion, EveryLibraryOnceAndOnlyNamesThatOpen)
{
    TempDir dir;
    for (const char* name : {"ONE.LBR", "TWO.LBR", "Z86X.LBR", "r\xC3\xA9sum\xC3\xA9.lbr", "A.LBR"})
        write_file(dir / name, small_library());
    write_file(dir / "a.lbr", "junk");
    std::filesystem::create_directories(dir / "sub");
    write_file(dir / "sub/x.lbr", small_library());
    write_file(dir / "SUB", "a plain file\n");
    // A link is found as what it leads to: a library, or a folder.
    std::filesystem::create_symlink("ONE.LBR", dir / "LINK.LBR");
    std::filesystem::create_directory_symlink("sub", dir / "FOLDER.LBR");
    struct Case {
        std::vector<std::string> words;
        std::string out;
    } cases[] = {
        {{"O*E.*"}, listings({"ONE.LBR"})},
        {{"a:*86*.lbr"}, listings({"A:A.LBR", "A:LINK.LBR", "A:ONE.LBR", "A:TWO.LBR", "A:Z86X.LBR"})},
        {{"*.lbr"}, listings({"A.LBR", "LINK.LBR", "ONE.LBR", "TWO.LBR", "Z86X.LBR"})},
        {{"sub/x"}, listings({"SUB/X.LBR"})},
        {{"sub/*.lbr"}, listings({"SUB/X.LBR"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.words));
        expect_run(vokt(dir, c.words), c.out, 0);
    }
}

// Every printable byte but the few that a word gives a meaning of its own
// is presented; those, blanks, control bytes and bytes above 0x7E are not.
TEST(Expansion, EveryPlainByteOfANameAndNoOther)
{
    TempDir dir;
    const std::string presented = "!\"#$%&'()+,-;<=>@[]^_`{|}~";
    const std::string kept_out = std::string("\\:*? \x01\x1B\x7F\x80\xE9", 10);
    std::string expected;
    for (char c : presented) {
        std::string name = std::string("A") + c + ".LBR";
        write_file(dir / name, small_library());
        expected += small_listing(name);
    }
    write_file(dir / "PROG~1.LBR", small_library());
    expected += small_listing("PROG~1.LBR");
    for (char c : kept_out)
        write_file(dir / (std::string("B") + c + ".LBR"), small_library());
    expect_run(vokt(dir, {"*.LBR"}), expected, 0);
}

// An exclusion removes what the same pattern finds.
TEST(Expansion, AnExclusionRemovesWhatItsPatternFinds)
{
    TempDir dir;
    for (const char* name : {"L13.LBR", "L130.LBR", "L2.LBR"})
        write_file(dir / name, small_library());
    struct Case {
        std::vector<std::string> words;
        std::string out;
    } cases[] = {
        {{"L13?.LBR"}, listings({"L13.LBR", "L130.LBR"})},
        {{"*.LBR", "!L13?.LBR"}, listings({"L2.LBR"})},
        {{"*.lbr", "!l13.lbr"}, listings({"L130.LBR", "L2.LBR"})},
        {{"!L1*.*"}, listings({"L2.LBR"})},
        {{"*.LBR", "!L1*"}, listings({"L13.LBR", "L130.LBR", "L2.LBR"})},
        {{"*.LBR", "!*.L"}, listings({"L13.LBR", "L130.LBR", "L2.LBR"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.words));
        expect_run(vokt(dir, c.words), c.out, 0);
    }
    // ONE.LBR.* finds ONE.LBR (a search stops at the second '.'), so
    // !ONE.LBR.* removes it; ONE.LBR.OLD, split at its last '.', too.
    TempDir two_dots;
    for (const char* name : {"ONE.LBR", "ONE.LBR.OLD", "TWO.LBR"})
        write_file(two_dots / name, small_library());
    expect_run(vokt(two_dots, {"ONE.LBR.*"}), listings({"ONE.LBR"}), 0);
    expect_run(vokt(two_dots, {"ONE.LBR", "ONE.LBR.OLD", "TWO", "!ONE.LBR.*"}), listings({"TWO.LBR"}), 0);
}

TEST(Expansion, AWildcardMatching129LibrariesIsTooMany)
{
    TempDir dir;
    for (int i = 0; i < 129; ++i)
        write_file(dir / ("L" + std::to_string(1000 + i) + ".LBR"), small_library());
    expect_run(vokt(dir, {"*.LBR"}), too_many_message(129), 1);
    std::string all_but_last;
    for (int i = 0; i < 128; ++i)
        all_but_last += small_listing("L" + std::to_string(1000 + i) + ".LBR");
    expect_run(vokt(dir, {"*.LBR", "!L1128.LBR"}), all_but_last, 0);
}

} // namespace
