#include <gtest/gtest.h>

#include <string_view>

#include "platform/platform.h"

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
