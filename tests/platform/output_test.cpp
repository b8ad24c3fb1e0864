/*
 * Checks out_printf against the C library's snprintf: both get the same format and arguments, and
 * the text that the fake system collected must equal snprintf's. One test takes short formats one
 * at a time, the other compares a long run of output in one piece.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "platform/fake_system.h"
#include "platform/platform.h"

namespace {

// The first fake_take_output() throws away what came before, so that the second returns this
// call's text alone. The arguments are evaluated twice and must have no side effects.
#define EXPECT_FORMAT(...)                                   \
    do {                                                     \
        char expected[256];                                  \
        std::snprintf(expected, sizeof expected, __VA_ARGS__); \
        fake_take_output();                                  \
        out_printf(__VA_ARGS__);                             \
        EXPECT_EQ(fake_take_output(), expected);             \
    } while (0)

TEST(OutPrintf, MatchesTheCLibrary)
{
    EXPECT_FORMAT("plain text\n");
    EXPECT_FORMAT("100%% sure");
    EXPECT_FORMAT("[%s]", "");
    EXPECT_FORMAT("[%-12s]", "README.TXT");
    // 13 characters in a width of 12: a width pads but never cuts.
    EXPECT_FORMAT("[%-12s]", "ABCDEFGH.IJKL");
    EXPECT_FORMAT("[%19s]", " ");
    EXPECT_FORMAT("[%d|%d|%d]", 0, -25536, 32767);
    EXPECT_FORMAT("[%4d|%4d|%4d]", 7, -1, 12345);
    EXPECT_FORMAT("[%02d|%02d|%02d|%02d]", 0, 5, 100, 257);
    // The sign counts towards the width, and zeros go after it: -42 in %06d is -00042.
    EXPECT_FORMAT("[%02d|%-6d|%06d]", -3, -42, -42);
    EXPECT_FORMAT("[%5u|%5u|%u]", 0u, 65535u, UINT_MAX);
    EXPECT_FORMAT("[%7lu|%6lu|%lu]", 0ul, 2560ul, 4294967295ul);
    EXPECT_FORMAT("\nLibrary: %s", "A:ONE.LBR");
    EXPECT_FORMAT("%5u active entries; %5u deleted; %5u empty.\n", 5u, 1u, 10u);
}

TEST(OutPrintf, LongOutputPassesThroughTheBuffer)
{
    std::string expected;
    fake_take_output();
    // Each line has 21 characters, so the loop makes 420,000.
    for (int i = 0; i < 20000; ++i) {
        out_printf("\n%-12s %7lu", "NAME.EXT", static_cast<unsigned long>(i));
        char line[64];
        std::snprintf(line, sizeof line, "\n%-12s %7lu", "NAME.EXT", static_cast<unsigned long>(i));
        expected += line;
    }
    std::string big(100000, 'x');
    out_printf("%s", big.c_str());
    expected += big;
    EXPECT_EQ(fake_take_output(), expected);
}

} // namespace
