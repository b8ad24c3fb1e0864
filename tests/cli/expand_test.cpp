// The expansion's pure rules: search patterns, file control blocks, the
// exclusions, and whole expansions over an in-memory system.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "cli/expand.h"
#include "memory_system.h"
#include "io/search.h"
#include "support/words.h"

namespace {

// Words longer than 65,535 characters: every position in them counts in
// full, not in 16 bits.
const std::string d70000(70000, 'd');
const std::string N70000(70000, 'N');

TEST(MakeSearchPattern, Table)
{
    struct Case {
        std::string word;
        std::string pattern;
    } cases[] = {
        {"*.LBR", "????????.LBR"},
        {"a:*.*", "A:????????.???"},
        {"AB*.L*", "AB??????.L??"},
        {"x*y.lbr", "x???????y.lbr"},
        {"ABCDEFGHI*.LBR", "ABCDEFGHI.LBR"},
        {"PROG?.LBR", "PROG?.LBR"},
        {"*", "????????"},
        // Every field after a '.' is a type: its '*' fills three places.
        {"A.B.*", "A.B.???"},
        // A '*' fills its own field, whatever the fields before it hold.
        {"O*E.*", "O???????E.???"},
        {"ABCDEFGHI.*", "ABCDEFGHI.???"},
        {"a:O*E?.LBR", "A:O???????E?.LBR"},
        {"a:*86*.lbr", "A:????????86.lbr"},
        // A directory part is copied and '*' still fills the whole name.
        {"b:\\*.lbr", "B:\\????????.lbr"},
        {"sub\\*.lbr", "sub\\????????.lbr"},
        {"../lbrs/T*.lbr", "../lbrs/T???????.lbr"},
        // A '*' at its field's last place and at its end.
        {"ABCDEFG*.LBR", "ABCDEFG?.LBR"},
        {"ABCDEFGH*.LBR", "ABCDEFGH.LBR"},
        {"A.LB*", "A.LB?"},
        {"A.LBR*", "A.LBR"},
        {d70000 + "/*.lbr", d70000 + "/????????.lbr"},
        {N70000 + "*.*", N70000 + ".???"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(make_search_pattern(c.word), c.pattern) << c.word.substr(0, 40);
}

struct FcbCase {
    std::string word;
    int drive_number;  // 0: no block
    const char* name;
    const char* type;
};

TEST(BuildFcb, Table)
{
    fake_set_drives({{}, {}}, 0);
    const FcbCase cases[] = {
        {"*.LBR", 1, "????????", "LBR"},
        {"x*y.lbr", 1, "X???????", "LBR"},
        {"ABCDEFGHI*.LBR", 1, "ABCDEFGH", "LBR"},
        {"PROG?.LBR", 1, "PROG?   ", "LBR"},
        {"*", 1, "????????", "   "},
        {"A.B.*", 1, "A       ", "B  "},
        // The type ends at the next '.', even right after the first.
        {"A..B", 1, "A       ", "   "},
        // Upper-cased before the top bit is cleared: a lower-case letter
        // with the top bit set stays lower-case.
        {"\xE1*.LBR", 1, "a???????", "LBR"},
        {"A.LBRX", 1, "A       ", "LBR"},
        // After an overlong name part, with and without a drive prefix.
        {"O*E.*", 1, "O???????", "???"},
        {"ABCDEFGHI.*", 1, "ABCDEFGH", "???"},
        {"ABCDEFGHIJKLMNOP.LBR", 1, "ABCDEFGH", "LBR"},
        {"a:O*E?.LBR", 1, "O???????", "LBR"},
        {"a:*86*.lbr", 1, "????????", "LBR"},
        {"b:sub\\ABCDEFGHIJKLM*.L*", 2, "ABCDEFGH", "L??"},
        {"b:\\*.lbr", 2, "????????", "LBR"},
        {"p:sub/*.lbr", 16, "????????", "LBR"},
        // Every drive letter names a drive here, as in names; on POSIX
        // only A has files.
        {"q:*.lbr", 17, "????????", "LBR"},
        {"z:*.lbr", 26, "????????", "LBR"},
        {"[:*.lbr", 0, "", ""},
        {"@:*.lbr", 0, "", ""},
        {"1:*.lbr", 0, "", ""},
        {"a b*.lbr", 0, "", ""},
        {"ab*.l\x01r", 0, "", ""},
        {"\xC1*.lbr", 1, "A???????", "LBR"},
        // The letters beside a to z, and the bytes beside the blank with the
        // top bit set and cleared.
        {"`:*.lbr", 0, "", ""},
        {"{:*.lbr", 0, "", ""},
        {"a!*.lbr", 1, "A!??????", "LBR"},
        {"a\xA0*.lbr", 0, "", ""},
        {"a\xA1*.lbr", 1, "A!??????", "LBR"},
        {"a*.l\x7F", 1, "A???????", "L\x7F "},
        // A name part longer than 65,535 characters: its first eight fill
        // the block, and no later one, as a count of 16 bits would let them.
        {"ABCDEFGH" + std::string(70000, 'Q') + "?.L" + std::string(70000, 'R') + "?", 1, "ABCDEFGH", "LRR"},
    };
    for (const FcbCase& c : cases) {
        unsigned char fcb[fcb_size];
        bool built = build_fcb(make_search_pattern(c.word), fcb);
        ASSERT_EQ(built, c.drive_number != 0) << c.word;
        if (!built)
            continue;
        EXPECT_EQ(fcb[fcb_drive], c.drive_number) << c.word;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(fcb + fcb_name), 8), c.name) << c.word;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(fcb + fcb_type), 3), c.type) << c.word;
        for (size_t i = fcb_type + dos_type_size; i < fcb_size; ++i)
            EXPECT_EQ(fcb[i], 0) << c.word;
    }
}

TEST(BuildFcb, WithoutPrefixTakesTheCurrentDrive)
{
    fake_set_drives({{}, {}}, 1);
    unsigned char fcb[fcb_size];
    ASSERT_TRUE(build_fcb("????????.LBR", fcb));
    EXPECT_EQ(fcb[fcb_drive], 2);
}

TEST(SearchEntryToText, NameAndType)
{
    unsigned char record[32] = {};
    std::memcpy(record + 1, "ONE     LBR", 11);
    char text[name_text_size];
    search_entry_to_text(record, text);
    EXPECT_STREQ(text, "ONE.LBR");
    std::memcpy(record + 1, "ABCDEFGH   ", 11);
    search_entry_to_text(record, text);
    EXPECT_STREQ(text, "ABCDEFGH");
    std::memcpy(record + 1, "\xC1" "B      X Y", 11);
    search_entry_to_text(record, text);
    EXPECT_STREQ(text, "AB.X");
}

TEST(MatchExclusion, Table)
{
    // A '*' in a directory part is plain text there, and no wildcard of the
    // file name: the file names still differ.
    const std::string starred = std::string(10000, 'D') + "*" + std::string(60000, 'D');
    struct Case {
        std::string pattern;
        std::string name;
        int start_drive;
        bool match;
    } cases[] = {
        {"*.LBR", "FOO.LBR", 0, true},
        {"*.lbr", "FOO.LBR", 0, true},
        {"foo.lbr", "FOO.LBR", 0, true},
        {"F?O.LBR", "FXO.LBR", 0, true},
        {"F?O.LBR", "FO.LBR", 0, false},
        {"A*B.LBR", "AXYZ.LBR", 0, true},
        {"*", "FOO", 0, true},
        {"*", "FOO.LBR", 0, false},
        {"*.*", "FOO", 0, true},
        {"FOO.LBR", "A:FOO.LBR", 0, true},
        {"FOO.LBR", "B:FOO.LBR", 0, false},
        {"A:FOO.LBR", "FOO.LBR", 0, true},
        {"A:FOO.LBR", "FOO.LBR", 1, false},
        {"b:*.*", "B:X.LBR", 1, true},
        {"b:*.*", "B:X.LBR", 0, true},
        // A current folder that no drive names (a share) is on no drive,
        // and '@', drive number -1, is none either.
        {"FOO.LBR", "@:FOO.LBR", no_drive, false},
        {"@:FOO.LBR", "FOO.LBR", no_drive, false},
        {"FOO.LBR", "A:FOO.LBR", no_drive, false},
        {"@:FOO.LBR", "@:FOO.LBR", no_drive, true},
        {"B:*.*", "B:X.LBR", 1, true},
        {"", "FOO.LBR", 0, false},
        {"FOO.LBR", "FOO.LBRX", 0, false},
        // '?' never stands for the '.'.
        {"FOO?LBR", "FOO.LBR", 0, false},
        {"*?LBR", "FOO.LBR", 0, false},
        // A lower-case letter names a drive as an upper-case one does.
        {"a:FOO.LBR", "FOO.LBR", 0, true},
        {"FOO.LBR", "a:FOO.LBR", 0, true},
        {"b:FOO.LBR", "FOO.LBR", 0, false},
        // Each field as the search matches it: '?' takes one character or
        // the end of its field, '*' the rest of its field.
        {"L13?.LBR", "L13.LBR", 0, true},
        {"L13?.LBR", "L130.LBR", 0, true},
        {"L13?.LBR", "L2.LBR", 0, false},
        {"L13?.LBR", "L1300.LBR", 0, false},
        {"L?.L?R", "L.LBR", 0, true},
        {"L??.LBR", "LBRX.LBR", 0, false},
        {"*.L?", "FOO.L", 0, true},
        {"*.L??", "FOO.LBR", 0, true},
        {"*.L??", "FOO.LBRX", 0, false},
        {"A*", "AXYZ", 0, true},
        {"*.?", "FOO", 0, true},
        // Names of any length, split at the last '.'.
        {"LONGERNAME.LBR", "LONGERNAME.LBR", 0, true},
        {"LONGERNA.LBR", "LONGERNAME.LBR", 0, false},
        {"*.LBR", "ZCPR3.3.LBR", 0, true},
        {"ZCPR3.*", "ZCPR3.3.LBR", 0, false},
        {"ZCPR3.3.*", "ZCPR3.3.LBR", 0, true},
        // What the same pattern finds: the search splits it at its first '.'
        // and stops at the next.
        {"ONE.LBR.*", "ONE.LBR", 0, true},
        {"ONE.LBR.*", "ONE.LBR.OLD", 0, true},
        {"ONE.L*.X", "ONE.LBR", 0, true},
        {"ONE.LBR.OLD", "ONE.LBR.OLD", 0, true},
        // The search's split only for a name that a search can find: not
        // ...one, nor ".", which have no short form.
        {"*.one.", "...one", 0, false},
        {"..", ".", 0, false},
        {"TWO.LBR.*", "ONE.LBR", 0, false},
        {"*", "", 0, true},
        {"", "", 0, true},
        // A file name that begins with its '.': an empty name and a type.
        {"*.LBR", ".LBR", 0, true},
        {"*.LBR", "sub/.LBR", 0, false},
        // Directory parts must be equal, '/' and '\' alike, letters in
        // either case; wildcards there are plain text.
        {"X.LBR", "sub/X.LBR", 0, false},
        {"*.LBR", "sub/X.LBR", 0, false},
        {"*.LBR", "../sub/X.LBR", 0, false},
        {"sub\\X.LBR", "sub/X.LBR", 0, true},
        {"sub/*.LBR", "sub\\X.LBR", 0, true},
        {"SUB/X.LBR", "sub/X.LBR", 0, true},
        {"SUB/X.LBR", "subdir/X.LBR", 0, false},
        {"s?b/X.LBR", "sub/X.LBR", 0, false},
        {"../sub/*.*", "../sub/X.LBR", 0, true},
        {"A:sub/*.LBR", "sub/X.LBR", 0, true},
        {"sub/*.LBR", "A:sub/X.LBR", 0, true},
        {"sub/*.LBR", "B:sub/X.LBR", 0, false},
        // A separator matches a separator only, on either side.
        {"a/b/X.LBR", "ab//X.LBR", 0, false},
        {"ab-/X.LBR", "ab//X.LBR", 0, false},
        {"ab//X.LBR", "ab-/X.LBR", 0, false},
        // A letter with its top bit set is no other letter.
        {"\xC1.LBR", "A.LBR", 0, false},
        {"A.LBR", "\xC1.LBR", 0, false},
        // A '.' in the directory part begins no type.
        {"sub.d/X", "sub.d/X", 0, true},
        {"sub.d/*", "sub.d/X", 0, true},
        {d70000 + "/X.LBR", d70000 + "/X.LBR", 0, true},
        {d70000 + "/X.LBR", d70000 + "e/X.LBR", 0, false},
        {N70000 + ".LBR", N70000 + ".LBR", 0, true},
        {N70000 + ".LBR", N70000 + "N.LBR", 0, false},
        {starred + "/A.LBR", starred + "/B.LBR", 0, false},
        // A name part of 65,537 characters has no 8.3 form, which its
        // length counted in 16 bits (1) would give it: the search's split of
        // the pattern, whose type LBR the name has, does not count for it.
        {"N*.LBR.X", std::string(65537, 'N') + ".LBR", 0, false},
        {"N*.LBR.X", "N.LBR", 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match_exclusion(c.pattern, c.name, c.start_drive), c.match)
            << c.pattern.substr(0, 40) << " " << c.name.substr(0, 40) << " " << c.start_drive;
}

// Expands the words with drive A current and the drives holding the given
// names; the result is the expanded words, and drive A is current again.
void expect_expansion(const std::vector<std::vector<std::string>>& drives, const char* words,
                      const char* expanded)
{
    SCOPED_TRACE(words);
    fake_set_drives(drives, 0);
    std::vector<std::string> list = split(words);
    expand_arguments(list);
    EXPECT_EQ(list, split(expanded));
    EXPECT_EQ(fake_current_drive(), 0);
}

TEST(ExpandArguments, EdgeCases)
{
    struct Case {
        const char* words;
        const char* expanded;
    } cases[] = {
        {"one two", "one two"},
        {"*.LBR b:*.lbr one !TWO.LBR", "ONE.LBR THREE.LBR B:X.LBR B:Y.LBR one"},
        {"!TWO.LBR", "ONE.LBR README.TXT THREE.LBR"},
        {"!*.TXT *.LBR", "ONE.LBR THREE.LBR TWO.LBR ONE.LBR THREE.LBR TWO.LBR"},
        {"*.LBR !two.lbr", "ONE.LBR THREE.LBR"},
        {"one !ONE.LBR two !TWO", "one"},
        {"b:*.lbr !b:x.lbr", "B:Y.LBR"},
        {"*.LBR !TWO.LBR !ONE.LBR", "THREE.LBR"},
        {"T*.LBR", "THREE.LBR TWO.LBR"},
        {"*.DOC", ""},
        {"a:*.lbr !*.LBR", ""},
        {"b:*.lbr !X.LBR", "B:X.LBR B:Y.LBR"},
        {"q:*.lbr", ""},
        {"*.LBR !", "ONE.LBR THREE.LBR TWO.LBR"},
        {"*.LBR one !*", "ONE.LBR THREE.LBR TWO.LBR"},
        {"!*.LBR !*.TXT", ""},
        {"one *.LBR one", "one ONE.LBR THREE.LBR TWO.LBR one"},
        {"B:?.LBR ??O.LBR", "B:X.LBR B:Y.LBR TWO.LBR"},
        // A drive letter with its top bit set names no drive, though the
        // bit cleared would be a letter.
        {"\xC2:*.LBR", ""},
    };
    for (const Case& c : cases)
        expect_expansion({{"ONE.LBR", "README.TXT", "TWO.LBR", "THREE.LBR"}, {"X.LBR", "Y.LBR"}}, c.words,
                         c.expanded);
}

TEST(ExpandArguments, FieldsMatchPlaceByPlace)
{
    struct Case {
        const char* word;
        const char* expanded;
    } cases[] = {
        // '?' matches the blank of a shorter name; a letter does not.
        {"PROG?.LBR", "PROG.LBR PROGA.LBR"},
        {"AB*.LBR", "AB.LBR AB-X.LBR"},
        {"A*.LBR", "A.LBR AB.LBR AB-X.LBR"},
        {"*.", "PROG"},
        {"O*E.*", ""},
    };
    for (const Case& c : cases)
        expect_expansion({{"PROGAB.LBR", "PROGA.LBR", "PROG.LBR", "AB-X.LBR", "A.LBR", "AB.LBR", "PROG"}}, c.word,
                         c.expanded);
}

// Only names of the 8.3 form are found: eight characters at most, and a
// type of one to three after a single '.'. Names that differ only in
// letter case, however many, are found once.
TEST(ExpandArguments, OnlyNamesOfTheShortFormOnce)
{
    std::vector<std::string> files = {"ABCDEFGH.LBR", "ABCDEFGHI.LBR", "A.", "A.B.LBR", "ABC.LBRX", "X.Y"};
    for (int variant = 0; variant < 64; ++variant) {
        std::string name = "one.lbr";
        for (int bit = 0, place = 0; bit < 6; ++bit, ++place) {
            if (name[static_cast<size_t>(place)] == '.')
                ++place;
            if (variant >> bit & 1)
                name[static_cast<size_t>(place)] = static_cast<char>(name[static_cast<size_t>(place)] - 32);
        }
        files.push_back(name);
    }
    expect_expansion({files}, "*.*", "ABCDEFGH.LBR ONE.LBR X.Y");
    // The variants alone: the name that they share is the least there is.
    files.erase(files.begin(), files.begin() + 6);
    expect_expansion({files}, "*.*", "ONE.LBR");
}

// Past the 20 exclusions that the first design had room for, each still
// removes what it matches: the 21st and 22nd here.
TEST(ExpandArguments, EveryExclusionCountsPastTwenty)
{
    std::string words = "*.LBR";
    for (int i = 0; i < 20; ++i)
        words += " !X" + std::to_string(i) + ".LBR";
    expect_expansion({{"ONE.LBR", "README.TXT", "TWO.LBR", "THREE.LBR"}}, (words + " !ONE.LBR !TWO.LBR").c_str(),
                     "THREE.LBR");
}

// The order is that of the blank-filled names: a name's blank comes before
// every byte that a name may hold, and the name before the type.
TEST(ExpandArguments, FoundInTheOrderOfBlankFilledNames)
{
    expect_expansion({{"AB.A", "A!.X", "A.Z", "A.B", "A"}}, "*.*", "A A.B A.Z A!.X AB.A");
}

// Every match counts, past 16 bits too, but only the first 128 names are
// kept, and past them the first that is no library's, for its message; the
// exclusions apply before the count.
TEST(ExpandArguments, CountsEveryMatchAndKeepsTheFirst128)
{
    std::vector<std::string> files;
    for (int i = 0; i < 100; ++i)
        files.push_back("A" + std::to_string(1000 + i) + ".LBR");
    for (int i = 0; i < 70000; ++i)
        files.push_back("L" + std::to_string(100000 + i) + ".LBR");
    files.insert(files.end(), {"M.TXT", "N.TXT"});
    fake_set_drives({files}, 0);
    std::vector<std::string> words = {"*.*"};
    Expansion expansion = expand_arguments(words);
    EXPECT_EQ(expansion.count, 70102u);
    std::vector<std::string> kept(files.begin(), files.begin() + 128);
    kept.push_back("M.TXT");
    EXPECT_EQ(words, kept);
    words = {"*.LBR", "!L*.LBR"};
    expansion = expand_arguments(words);
    EXPECT_EQ(expansion.count, 100u);
    EXPECT_EQ(words, std::vector<std::string>(files.begin(), files.begin() + 100));
    EXPECT_TRUE(expansion.searched_all);
}

// A folder that cannot be searched is told, and the other words are
// expanded all the same.
TEST(ExpandArguments, AFolderThatCannotBeSearchedIsTold)
{
    fake_set_drives({{"ONE.LBR"}}, 0);
    fake_take_errors();
    fake_fail_searches(EACCES);
    std::vector<std::string> words = {"*.LBR", "two", "b:*.lbr"};
    Expansion expansion = expand_arguments(words);
    fake_fail_searches(0);
    EXPECT_FALSE(expansion.searched_all);
    EXPECT_EQ(words, split("two"));
    EXPECT_EQ(fake_take_errors(), "vokt: cannot search .: Permission denied\nvokt: no file matches b:*.lbr\n");
}

TEST(ExpandArguments, StartDriveIsCurrentAgainWhenBIsStart)
{
    fake_set_drives({{"ONE.LBR"}, {"X.LBR"}}, 1);
    std::vector<std::string> words = {"a:*.LBR", "*.LBR", "!X.LBR"};
    expand_arguments(words);
    EXPECT_EQ(words, split("A:ONE.LBR"));
    EXPECT_EQ(fake_current_drive(), 1);
}

} // namespace
