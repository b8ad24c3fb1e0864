#include <gtest/gtest.h>

#include "cli/names.h"
#include "platform/platform.h"
#include "memory_system.h"

namespace {

TEST(CompleteName, Table)
{
    struct Case {
        const char* word;
        const char* name;
        bool accepted;
    } cases[] = {
        {"one", "ONE.LBR", true},
        {"One.Lbr", "ONE.LBR", true},
        {"ONE.LBR", "ONE.LBR", true},
        {"a:one", "A:ONE.LBR", true},
        {"one.lbrx", "ONE.LBRX", true},
        {"one.lbr.old", "ONE.LBR.OLD", true},
        {"one.", "ONE.", false},
        {"one.com", "ONE.COM", false},
        {"one.lb", "ONE.LB", false},
        {"..\\one", "..\\ONE.LBR", true},
        {"./one.lbr", "./ONE.LBR", true},
        {"../lbrs/one", "../LBRS/ONE.LBR", true},
        {"sub.d/x.com", "SUB.D/X.COM", false},
        // A folder's type is not the file's.
        {"old.lbr/readme.txt", "OLD.LBR/README.TXT", false},
        {"x.lbr/one", "X.LBR/ONE.LBR", true},
        {"x.lbr\\one.", "X.LBR\\ONE.", false},
        {"b:.lbr", "B:.LBR", true},
        {"\xE1\xFFz", "\xE1\xFFZ.LBR", true},
        {"", ".LBR", true},
    };
    for (const Case& c : cases) {
        std::string name = upper_completed_name(c.word);
        EXPECT_EQ(name, c.name) << c.word;
        EXPECT_EQ(has_library_type(name), c.accepted) << c.word;
    }
}

// A drive prefix is two characters of the text itself: a view that ends
// before a ':' has none.
TEST(DrivePrefix, OnlyInTheTextItself)
{
    std::string_view word = "x:one";
    EXPECT_EQ(drive_prefix_length(word), 2u);
    EXPECT_EQ(drive_prefix_length(word.substr(0, 1)), 0u);
    EXPECT_EQ(drive_prefix_length(word.substr(0, 0)), 0u);
    EXPECT_EQ(drive_prefix_length(word.substr(1)), 0u);
}

TEST(CompleteName, LongWordsAreKeptWhole)
{
    std::string word(4000, 'x');
    EXPECT_EQ(upper_completed_name(word), std::string(4000, 'X') + ".LBR");
    // Positions past 16 bits count in full: the '.' at 70,000 is in the
    // directory part, not in the file name.
    std::string directory(70000, 'd');
    EXPECT_EQ(upper_completed_name(directory + ".d/x"), std::string(70000, 'D') + ".D/X.LBR");
    EXPECT_TRUE(has_library_type(std::string(70000, 'D') + "/X.LBR.OLD"));
    EXPECT_TRUE(has_library_type(std::string(70000, 'D') + "/ZCPR3.3.LBR"));
    // The file's first '.' is the one after the folder's, past 16 bits.
    EXPECT_TRUE(has_library_type(std::string(70000, 'D') + ".X/Y.LBR.OLD"));
}

// A count past 16 bits is shown in full.
TEST(AcceptNames, TooManyNamesGiveTheirWholeCount)
{
    std::vector<std::string> words(70000, "one");
    fake_take_output();
    EXPECT_FALSE(accept_names(words, words.size()));
    EXPECT_EQ(fake_take_output(), "vokt: Program only allows 128 input names,\n"
                                  "      and 70000 names are present.  Please cut\n"
                                  "      down on size of input list.\n");
}

} // namespace
