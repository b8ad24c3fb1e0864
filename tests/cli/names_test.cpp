// Names completed and checked for the type LBR.
#include <gtest/gtest.h>

#include "cli/names.h"
#include "platform/platform.h"
#include "memory_system.h"

namespace {

TEST(CompleteName, Table)
{
    // Positions past 16 bits count in full.
    const std::string d70000(70000, 'd');
    const std::string D70000(70000, 'D');
    struct Case {
        std::string word;
        std::string name;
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
        {std::string(4000, 'x'), std::string(4000, 'X') + ".LBR", true},
        // The '.' at 70,000 is in the directory part, not in the file name.
        {d70000 + ".d/x", D70000 + ".D/X.LBR", true},
        {d70000 + "/x.lbr.old", D70000 + "/X.LBR.OLD", true},
        {d70000 + "/zcpr3.3.lbr", D70000 + "/ZCPR3.3.LBR", true},
        // The file's first '.' is the one after the folder's.
        {d70000 + ".x/y.lbr.old", D70000 + ".X/Y.LBR.OLD", true},
        {d70000 + ".lbr/y.com", D70000 + ".LBR/Y.COM", false},
    };
    for (const Case& c : cases) {
        std::string name = upper_completed_name(c.word);
        EXPECT_EQ(name, c.name) << c.word;
        EXPECT_EQ(has_library_type(name), c.accepted) << c.word;
    }
}

} // namespace
