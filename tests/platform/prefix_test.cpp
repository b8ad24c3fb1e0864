// The system layer's pure helpers: UTF-8 sequences and Windows' long paths.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/platform.h"

// A UTF-8 sequence of two bytes or more: each lead byte's range and the
// bounds of its second byte, one inside and one past each edge.
TEST(Utf8Sequence, LengthsAndTheirBounds)
{
    struct Case {
        std::string_view text;
        size_t length;
    };
    const Case cases[] = {
        {"", 0},
        {"A", 0},
        {"\x7F", 0},
        {"\x80\x80", 0},
        {"\xC1\xBF", 0},  // overlong
        {"\xC2\x80", 2},
        {"\xC2\x7F", 0},
        {"\xC2\xBF", 2},
        {"\xC2\xC0", 0},
        {"\xC2", 0},
        {"\xDF\xBFz", 2},
        {"\xE0\xA0\x80", 3},
        {"\xE0\x9F\x80", 0},  // overlong
        {"\xE6\x97\xA5", 3},
        {"\xE6\x97", 0},
        {"\xE6\x97\x7F", 0},
        {"\xE6\x97\xC0", 0},
        {"\xED\x9F\xBF", 3},
        {"\xED\xA0\x80", 0},  // a surrogate
        {"\xEF\xBF\xBF", 3},
        {"\xF0\x90\x80\x80", 4},
        {"\xF0\x8F\xBF\xBF", 0},  // overlong
        {"\xF4\x8F\xBF\xBF", 4},
        {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 0},
        {"\xF0\x90\x80", 0},
        {"\xF0\x90\x80\x7F", 0},
        // Bytes below C2 lead nothing, whatever follows.
        {"A\x90\x80\x80", 0},
        {"\x80\x80\x80\x80", 0},
        {"\xC1\x80\x80\x80", 0},
        // A sequence cut short by the end of the text, though the bytes
        // after it would complete it.
        {std::string_view("\xC2\x80", 1), 0},
        {std::string_view("\xE6\x97\xA5", 2), 0},
        {std::string_view("\xF0\x90\x80\x80", 3), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8_sequence_length(c.text), c.length) << testing::PrintToString(std::string(c.text));
}

// The path Windows is given: the name while it and its full path are
// shorter than the limit, the full path while that is, then the full path
// with the prefix, a share's as \\?\UNC\; each side of each bound.
TEST(LongPathForm, TheNameTheFullPathOrThePrefix)
{
    const size_t limit = 10;
    struct Case {
        std::string name;
        std::string full;
        std::string form;
    } cases[] = {
        {"a.lbr", "C:\\a.lbr", "a.lbr"},
        {"a.lbr", "C:\\x\\a.lb", "a.lbr"},                       // full of 9
        {"a.lbr", "C:\\xx\\a.lb", "\\\\?\\C:\\xx\\a.lb"},        // full of 10
        {"xyz\\..\\a.lb", "C:\\a.lb", "C:\\a.lb"},                // name of 11
        {"x\\..\\a.lb", "C:\\a.lb", "x\\..\\a.lb"},              // name of 9
        {"xx\\..\\a.lb", "C:\\a.lb", "C:\\a.lb"},                // name of 10
        {"\\\\s\\h\\a.lbr", "\\\\s\\h\\a.lbr", "\\\\?\\UNC\\s\\h\\a.lbr"},
        {"\\x\\yy\\a.lbr", "\\x\\yy\\a.lbr", "\\\\?\\\\x\\yy\\a.lbr"},  // one separator: no share
        {"x\\\\yy\\a.lbr", "x\\\\yy\\a.lbr", "\\\\?\\x\\\\yy\\a.lbr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(long_path_form(c.name, c.full, limit), c.form) << c.name;
    // Wide texts, as Windows has them.
    EXPECT_EQ(long_path_form(std::wstring(L"a"), std::wstring(L"C:\\aaaaaaaaa"), limit), L"\\\\?\\C:\\aaaaaaaaa");
}

// Drive numbers 0 to 25 are drives and have letters; a number past either
// end is none, and breaks the precondition.
TEST(LetterOfDriveDeathTest, OnlyDrivesHaveLetters)
{
    EXPECT_EQ(letter_of_drive(0), 'A');
    EXPECT_EQ(letter_of_drive(drive_count - 1), 'Z');
    EXPECT_TRUE(is_drive(0));
    EXPECT_TRUE(is_drive(drive_count - 1));
    EXPECT_FALSE(is_drive(-1));
    EXPECT_FALSE(is_drive(drive_count));
#ifdef NDEBUG
    GTEST_SKIP() << "built without asserts";
#endif
    volatile int past = drive_count;
    volatile int before = -1;
    EXPECT_DEATH(letter_of_drive(past), "is_drive");
    EXPECT_DEATH(letter_of_drive(before), "is_drive");
}
