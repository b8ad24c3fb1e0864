// The output buffer and its formats, and the messages of standard error.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "memory_system.h"
#include "io/output.h"

namespace {

template <FormatText F, class T>
void expect_like_snprintf(std::initializer_list<T> values)
{
    for (T value : values) {
        char expected[256];
        std::snprintf(expected, sizeof expected, F.text, value);
        fake_take_output();
        out_printf<F>(value);
        EXPECT_EQ(fake_take_output(), expected) << '"' << F.text << "\" with " << value;
    }
}

template <class T, FormatText... F>
void expect_formats_like_snprintf(std::initializer_list<T> values)
{
    (expect_like_snprintf<F>(values), ...);
}

// Every flag and width that the formatter takes, with each conversion, at
// the edges of each type.
TEST(OutPrintf, MatchesTheCLibraryForEveryFlagAndWidth)
{
    expect_formats_like_snprintf<int, "%d", "%1d", "%2d", "%5d", "%-d", "%0d", "%-2d", "%02d", "%05d", "%-02d",
                                 "%0-5d", "%-05d", "[%4d]", "%d%%", "%10d", "%-20d">({0, 5, 42, 99, 100, 999, 1000, 12345, 999999,
                                                                      1000000, -1, -42, -1000, -25536,
                                                                      INT_MAX, INT_MIN});
    expect_formats_like_snprintf<unsigned, "%u", "%1u", "%2u", "%5u", "%-u", "%0u", "%-2u", "%02u", "%05u",
                                 "%-02u", "%-5u", "%4u  ", "%10u", "%012u">({0u, 5u, 99u, 100u, 999u, 1000u, 40000u, 65535u,
                                                                 1000000u, UINT_MAX});
    expect_formats_like_snprintf<unsigned long, "%lu", "%2lu", "%6lu", "%7lu", "%-7lu", "%07lu", "%-07lu",
                                 "%20lu", "(%6lu bytes unused)">({0ul, 1000ul, 2560ul, 76800ul, 999999ul, 5120734ul,
                                                                4294967295ul, 1000000000000000000ul, ULONG_MAX});
    expect_formats_like_snprintf<const char*, "%s", "%1s", "%5s", "%-5s", "%-s", "%12s", "%-12s", "%19s",
                                 "\nLibrary: %s", "100%% %s">({"", " ", "a", "abc", "abcd", "NAME.EX", "NAME.EXT", "ABCDEFGH.IJKL",
                                                              "fifteen bytes!!", "sixteen bytes!!!", "seventeen bytes!!"});
}

TEST(OutPrintf, SeveralFieldsAndPlainText)
{
    fake_take_output();
    out_printf<"plain text\n">();
    out_printf<"%5u active entries; %5u deleted; %5u empty.\n">(5u, 1u, 10u);
    out_printf<"\n%-12s %7lu   %6u  %5u">("README.TXT", 1223ul, 10u, 4u);
    out_printf<"  %02d/%02d/%02d ">(7, 2, 100);
    EXPECT_EQ(fake_take_output(), "plain text\n"
                                  "    5 active entries;     1 deleted;    10 empty.\n"
                                  "\nREADME.TXT      1223       10      4"
                                  "  07/02/100 ");
}

// A format that the formatter does not take, or arguments that do not fit
// it, do not compile. A number fits when every value of its type fits the
// conversion's type (int, unsigned, unsigned long).
template <FormatText F, class... Args>
concept formats = requires(Args... args) { out_printf<F>(args...); };

static_assert(SupportedFormat<"%d %u %lu %s %% %-05d %255s">);
static_assert(!SupportedFormat<"%x">);
static_assert(!SupportedFormat<"%ld">);
static_assert(!SupportedFormat<"%">);
static_assert(!SupportedFormat<"%5">);
static_assert(!SupportedFormat<"%05s">);
static_assert(!SupportedFormat<"%256d">);

static_assert(formats<"%d %u %lu %s", int, unsigned, unsigned long, const char*>);
static_assert(formats<"no conversion">);
static_assert(formats<"%d %d %d %d %d", short, int8_t, int16_t, uint8_t, uint16_t>);
static_assert(formats<"%u %u %u", uint8_t, uint16_t, unsigned short>);
static_assert(formats<"%lu %lu %lu", uint16_t, uint32_t, unsigned>);
static_assert(formats<"%s %s %s %s", char*, std::string, std::string_view, char[4]>);
static_assert(!formats<"%d", unsigned>);
static_assert(!formats<"%d", long long>);
static_assert(!formats<"%d", uint32_t>);
static_assert(!formats<"%d", bool>);
static_assert(!formats<"%d", char>);
static_assert(!formats<"%d", wchar_t>);
static_assert(!formats<"%d", char8_t>);
static_assert(!formats<"%d", char16_t>);
static_assert(!formats<"%lu", char32_t>);
static_assert(!formats<"%d %s", int, int>);
static_assert(!formats<"%s %d", int, int>);
static_assert(!formats<"%d", double>);
static_assert(!formats<"%u", int>);
static_assert(!formats<"%u", int16_t>);
static_assert(!formats<"%u", uint64_t>);
static_assert(!formats<"%lu", int>);
static_assert(!formats<"%lu", long>);
static_assert(!formats<"%s", int>);
static_assert(!formats<"%s", char>);
static_assert(!formats<"%d">);
static_assert(!formats<"%d", int, int>);
static_assert(!formats<"%x", int>);
// A flag after the width is no digit; an 'l' is only the start of "lu", and
// a 'u' after another conversion is a literal.
static_assert(!formats<"%5-d", int>);
static_assert(!formats<"%ld", unsigned long>);
static_assert(formats<"%du", int>);
// A format refused is refused whatever its arguments, none included.
static_assert(!formats<"%x">);
static_assert(!formats<"100%">);

// The room that a call reserves in the buffer holds the widest text that it
// can write: the widest number of each field, the literal runs and '%%'.
template <FormatText F, class... Args>
void expect_room_holds(Args... widest)
{
    char text[1024];
    int written = std::snprintf(text, sizeof text, F.text, widest...);
    size_t strings = (size_t{0} + ... + output::text_room(output::prepare(widest)));
    EXPECT_GE(formats::format_of<F>.reserve + strings, static_cast<size_t>(written)) << F.text;
}

TEST(OutPrintf, TheRoomOfACallHoldsItsWidestText)
{
    expect_room_holds<"%d">(INT_MIN);
    expect_room_holds<"%-5d|%05d">(INT_MIN, INT_MIN);
    expect_room_holds<"%u %2u">(UINT_MAX, UINT_MAX);
    expect_room_holds<"%lu %-7lu">(ULONG_MAX, ULONG_MAX);
    expect_room_holds<"%0255d">(1);
    expect_room_holds<"100%% of %s%%">("all");
    expect_room_holds<"%%%%%%%s">("");
    expect_room_holds<"[%12s] %5u  ">("NAME", 65535u);
}

TEST(OutPrintf, EveryIntegerTypeThatFits)
{
    fake_take_output();
    out_printf<"%d %d %d|%u %u|%lu %lu|%s">(int8_t{-128}, uint16_t{65535}, int16_t{-32768}, uint8_t{255},
                                            uint16_t{40000}, uint32_t{4294967295u}, uint16_t{7},
                                            std::string_view("view"));
    EXPECT_EQ(fake_take_output(), "-128 65535 -32768|255 40000|4294967295 7|view");
}

// A buffer filled to its last byte is written out whole.
TEST(OutPrintf, AFullBufferIsWrittenWhole)
{
    fake_take_output();
    static_assert(output::buffer_size % 16 == 0);
    for (size_t i = 0; i < output::buffer_size / 16; ++i)
        out_printf<"0123456789abcdef">();
    EXPECT_EQ(fake_take_output().size(), output::buffer_size);
}

TEST(OutPrintf, LongOutputPassesThroughTheBuffer)
{
    std::string expected;
    fake_take_output();
    for (int i = 0; i < 20000; ++i) {
        out_printf<"\n%-12s %7lu">("NAME.EXT", static_cast<unsigned long>(i));
        char line[64];
        std::snprintf(line, sizeof line, "\n%-12s %7lu", "NAME.EXT", static_cast<unsigned long>(i));
        expected += line;
    }
    std::string big(100000, 'x');
    out_printf<"[%s]">(big.c_str());
    expected += "[" + big + "]";
    EXPECT_EQ(fake_take_output(), expected);
}

// A call larger than the buffer, with fields whose room is wider than what
// they write: exactly the formatted text comes out, after what was buffered.
TEST(OutPrintf, ACallLargerThanTheBufferWritesOnlyItsText)
{
    std::string big(100000, 'y');
    fake_take_output();
    out_printf<"<%s>">("before");
    out_printf<"[%s] %5u|%-7lu|%02d|%12s">(big.c_str(), 42u, 7ul, 3, "end");
    out_printf<"<%s>">("after");
    EXPECT_EQ(fake_take_output(), "<before>[" + big + "]    42|7      |03|         end<after>");
}

TEST(ControlBytes, EdgesOfEachClass)
{
    struct Case {
        unsigned char byte;
        bool control;
    } cases[] = {
        {0x00, true}, {0x07, true}, {0x1B, true}, {0x1F, true}, {0x20, false}, {0x41, false}, {0x7E, false},
        {0x7F, true}, {0x80, true}, {0x9B, true}, {0x9F, true}, {0xA0, false}, {0xE9, false}, {0xFF, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_control_byte(c.byte), c.control) << static_cast<int>(c.byte);
}

// On a terminal each control byte of a %s argument shows as one '?', so
// that widths stay; the format's own text is left alone.
TEST(ControlBytes, OnATerminalTextShowsThemAsQuestionMarks)
{
    fake_take_output();
    out_set_terminal(true);
    out_printf<"[%-12s]\a[%s]\n">("\x1B]0;PWN\x07.AB", "\xE9\x9B\x7F ok");
    out_set_terminal(false);
    out_printf<"[%s]">("\x1B[2J");
    EXPECT_EQ(fake_take_output(), "[?]0;PWN?.AB ]\a[\xE9?? ok]\n[\x1B[2J]");
}

} // namespace

namespace {

// Once a write has failed, nothing more is written, even where the system
// would take it again: the output never has a hole in it.
TEST(OutputDeathTest, NothingIsWrittenAfterAFailedWrite)
{
    EXPECT_EXIT(
        {
            fake_take_output();
            out_printf<"first">();
            fake_fail_writes(ENOSPC);
            out_flush();
            fake_fail_writes(0);
            out_printf<"second">();
            std::string written = fake_take_output();
            std::fprintf(stderr, "[%s] %d %d", written.c_str(), out_failed() ? 1 : 0, out_error());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^\\[\\] 1 " + std::to_string(ENOSPC) + "$");
}


// A kept text's length is at most its room: one more breaks the
// precondition.
TEST(OutWriteKeptDeathTest, ALengthPastTheRoom)
{
    const char kept[4] = {'a', 'b', 'c', 'd'};
    fake_take_output();
    out_write_kept(kept, 4);
    out_flush();
    EXPECT_EQ(fake_take_output(), "abcd");
#ifdef NDEBUG
    GTEST_SKIP() << "built without asserts";
#endif
    volatile size_t past = 5;
    EXPECT_DEATH(out_write_kept(kept, past), "length <= N");
}
} // namespace
