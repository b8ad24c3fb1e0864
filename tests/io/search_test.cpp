// The directory search by file control block, and the glob of long names.
#include "io/search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "memory_system.h"

namespace {

// A search of drive A for every name, its records taken in turn.
std::vector<std::string> records_of_every_name(const std::vector<std::string>& files)
{
    fake_set_drives({files}, 0);
    unsigned char fcb[fcb_size] = {};
    fcb[fcb_drive] = 1;
    std::memset(fcb + fcb_name, '?', dos_name_size + dos_type_size);
    unsigned char area[transfer_area_size];
    set_transfer_area(area);
    std::vector<std::string> records;
    std::memset(area, 0xAA, sizeof area);
    int error = 0;
    for (bool found = search_first(fcb, "", &error); found; found = search_next()) {
        records.emplace_back(reinterpret_cast<const char*>(area), sizeof area);
        std::memset(area, 0xAA, sizeof area);
    }
    return records;
}

std::string record(const char* name)
{
    std::string bytes(search_record_size, '\0');
    bytes.replace(fcb_name, dos_name_size + dos_type_size, name);
    return bytes + std::string(transfer_area_size - search_record_size, '\xAA');
}

} // namespace

// A record is its 32 bytes, zero but for the name, and no byte of the
// transfer area after them; a file without a name of the 8.3 form is
// passed over.
TEST(Search, EachMatchIsARecordOfItsOwn)
{
    std::vector<std::string> records =
        records_of_every_name({"TWO.LBR", "LONGNAMED.LBR", "one", "A B.LBR", "X.LBRS", "ONE.LBR"});
    std::vector<std::string> want = {record("ONE        "), record("ONE     LBR"), record("TWO     LBR")};
    EXPECT_EQ(records, want);
}

// The search of a folder of none.
TEST(Search, NoMatchIsNoRecord)
{
    // No name, a '.' without a type, a type with a '.'.
    EXPECT_TRUE(records_of_every_name({"LONGNAMED.LBR", ".LBR", "ONE.", "A.B.C"}).empty());
    EXPECT_TRUE(records_of_every_name({}).empty());
}

// A name of any length against a pattern: '*' takes any characters, '?'
// one, letters match in either case and bytes past 127 only themselves;
// a '*' that took too little takes more after a mismatch.
TEST(GlobMatches, Table)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"a", "", false},
        {"*.lbr", "longername.LBR", true},
        {"*.lbr", "longername.lbrx", false},
        {"?", "a", true},
        {"?", "", false},
        {"?", "ab", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*ab", "aab", true},
        {"*ab", "xaxb", false},
        {"*abc", "ababc", true},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXcYb", false},
        {"x*ab", "xaab", true},
        // After a mismatch the '*' takes one more from where it began,
        // never from before it: the letters before it are spent.
        {"ab*bX", "abX", false},
        {"**a", "ba", true},
        {"a**", "a", true},
        {"\xE9*", "iX", false},
        {"i*", "\xE9X", false},
        {"\xE9*", "\xE9X", true},
        {"A*", "abc", true},
        {"[*", "{x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glob_matches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}
