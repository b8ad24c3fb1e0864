// The grammar of names: each rule at its boundaries.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/grammar.h"

namespace {

// A drive prefix is two characters of the text itself: a view that ends
// before a ':' has none.
TEST(DrivePrefix, OnlyInTheTextItself)
{
    std::string_view word = "x:one";
    EXPECT_EQ(drive_prefix_length(word), 2u);
    EXPECT_EQ(drive_prefix(word), "X:");
    EXPECT_EQ(drive_prefix_length(word.substr(0, 1)), 0u);
    EXPECT_EQ(drive_prefix(word.substr(0, 1)), "");
    EXPECT_EQ(drive_prefix_length(word.substr(0, 0)), 0u);
    EXPECT_EQ(drive_prefix_length(word.substr(1)), 0u);
    EXPECT_EQ(drive_prefix("::"), "::");
}

// A start past the text's end breaks the search's precondition.
TEST(FileNameDeathTest, AStartPastTheEnd)
{
#ifdef NDEBUG
    GTEST_SKIP() << "built without asserts";
#endif
    volatile size_t from = 3;
    EXPECT_DEATH(past_last_separator("ab", from), "from <= text.size");
    EXPECT_EQ(past_last_separator("ab/", from), 3u);
}

// Where the file name starts and where its type's dot is, by each rule.
TEST(FileName, StartAndTypeDot)
{
    constexpr size_t none = std::string_view::npos;
    struct Case {
        std::string_view name;
        size_t start;
        size_t first_dot;
        size_t last_dot;
    } cases[] = {
        {"", 0, none, none},
        {"ONE", 0, none, none},
        {"ONE.LBR", 0, 3, 3},
        {"ZCPR3.3.LBR", 0, 5, 7},
        {".LBR", 0, 0, 0},
        {"A:", 2, none, none},
        {"A:ONE.LBR", 2, 5, 5},
        // A separator right after the prefix, or the prefix's own ':' as
        // the first character of a name: the directory part begins there.
        {"A:/ONE", 3, none, none},
        {"A:\\ONE", 3, none, none},
        {"/:ONE", 2, none, none},
        {"SUB/ONE", 4, none, none},
        {"SUB\\ONE", 4, none, none},
        // Both separators, the last of them ending the directory part.
        {"A/B\\C", 4, none, none},
        {"A\\B/C", 4, none, none},
        // A dot in the directory part is none of the file name's.
        {"X.D/ONE", 4, none, none},
        {"X.D/ONE.LBR.OLD", 4, 7, 11},
        {"SUB/", 4, none, none},
        {"ONE.", 0, 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file_name_start(c.name), c.start) << c.name;
        EXPECT_EQ(type_dot(c.name), c.first_dot) << c.name;
        EXPECT_EQ(last_type_dot(c.name), c.last_dot) << c.name;
    }
    EXPECT_EQ(past_last_separator("X:/A", 0), 3u);
    EXPECT_EQ(past_last_separator("A:B", 0), 0u);
    EXPECT_EQ(past_last_separator("/AB", 1), 1u);
}

// The letters a to z only: the bytes on either side of each range stay.
TEST(AsciiUpper, OnlyAToZ)
{
    EXPECT_EQ(ascii_upper('a'), 'A');
    EXPECT_EQ(ascii_upper('z'), 'Z');
    EXPECT_EQ(ascii_upper('`'), '`');
    EXPECT_EQ(ascii_upper('{'), '{');
    EXPECT_EQ(ascii_upper('A'), 'A');
    EXPECT_EQ(ascii_upper('@'), '@');
    EXPECT_EQ(ascii_upper('\xE1'), '\xE1');
    EXPECT_EQ(ascii_upper(std::string("a\xE1z{")), "A\xE1Z{");
}

// A pattern's bytes: upper-cased, then the top bit cleared; 0x20 and below
// refused (0), whatever the top bit held.
TEST(FieldBytes, APatternsBytes)
{
    struct Case {
        unsigned char byte;
        unsigned char field;
    } cases[] = {
        {0x00, 0}, {0x1F, 0}, {0x20, 0}, {0x21, 0x21}, {'a', 'A'}, {'z', 'Z'}, {0x7E, 0x7E}, {0x7F, 0x7F},
        {0x80, 0}, {0xA0, 0}, {0xA1, 0x21}, {0xC1, 'A'}, {0xE1, 'a'}, {0xFF, 0x7F},
        {'?', '?'}, {'.', '.'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pattern_field_byte(static_cast<char>(c.byte)), c.field) << int(c.byte);
}

// A file's name: printable ASCII from 0x21 to 0x7E, less the drive's ':',
// the separators and the wildcards.
TEST(FieldBytes, AFileNamesBytes)
{
    for (int byte = 0; byte < 256; ++byte) {
        char c = static_cast<char>(byte);
        bool plain = byte >= 0x21 && byte <= 0x7E && c != ':' && c != '/' && c != '\\' && c != '*' && c != '?';
        EXPECT_EQ(is_file_name_field_byte(c), plain) << byte;
    }
}

std::string text_of(const char* name_and_type, FieldText rule)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(name_and_type);
    char text[name_text_size];
    size_t length = field_text(bytes, bytes + dos_name_size, rule, text);
    EXPECT_EQ(length, std::string(text).size()) << name_and_type;
    return text;
}

// The two rules of a name's text over the same bytes (the member's has its
// own table in the directory's tests).
TEST(FieldText, AMembersAndANameFound)
{
    struct Case {
        const char* bytes;  // eight name bytes, three type bytes
        const char* member;
        const char* found;
    } cases[] = {
        {"ONE     LBR", "ONE.LBR", "ONE.LBR"},
        {"ABCDEFGHIJK", "ABCDEFGH.IJK", "ABCDEFGH.IJK"},
        {"AB CD   LBR", "ABCD.LBR", "AB.LBR"},
        {"FOO     X Y", "FOO.X", "FOO.X"},
        {"FOO      XY", "FOO", "FOO"},
        {"foo     txt", "FOO.TXT", "foo.txt"},
        {"\xC1" "B      X Y", "\xC1" "B.X", "AB.X"},
        {"\xA0" "B      \xFF  ", "\xA0" "B.\xFF", " B.\x7F"},
        {"           ", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_of(c.bytes, FieldText::member), c.member) << c.bytes;
        EXPECT_EQ(text_of(c.bytes, FieldText::found), c.found) << c.bytes;
    }
}

// Windows's own prefixes, \\?\ and \\.\, with either separator; anything
// else, a view cut before the prefix's end included, has none.
TEST(WindowsPrefix, OnlyTheTwoFormsWhole)
{
    struct Case {
        std::string_view path;
        size_t length;
    };
    constexpr std::string_view whole = "\\\\?\\";
    const Case cases[] = {
        {"\\\\?\\C:\\X.LBR", 4},
        {"\\\\.\\C:\\X.LBR", 4},
        {"//?/x", 4},
        {whole, 4},
        {whole.substr(0, 3), 0},
        {"x\\?\\X.LBR", 0},
        {"\\x?\\X.LBR", 0},
        {"\\\\x\\X.LBR", 0},
        {"\\\\??X.LBR", 0},
        {"\\\\server\\share", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windows_prefix_length(c.path), c.length) << c.path;
}

} // namespace
