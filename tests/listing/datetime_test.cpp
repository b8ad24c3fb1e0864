// LBR dates and times as the listings show them.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "listing/datetime.h"
#include "memory_system.h"

namespace {

// 1 January 1978 is day 2922 of the Unix epoch.
constexpr long unix_day_of_day_zero = 2921;

// Output left by an earlier test is dropped in SetUp, or it would stand before the first text
// compared here.
class DateTime : public testing::Test {
protected:
    TimeRecord time{};
    DateRecord date{};
    void SetUp() override
    {
        time_record = &time;
        date_record = &date;
        fake_take_output();
    }
};

std::string printed_date(uint16_t day)
{
    print_date(day);
    return fake_take_output();
}

// The year is printed as years since 1900, so 2000 shows as 100. 1980 and 2000 have a 29 February,
// but 2100 has none: day 44619 is 02/28/200 and day 44620 is already 03/01/200.
TEST_F(DateTime, DateTable)
{
    struct Case {
        uint16_t day;
        const char* text;
    } cases[] = {
        {0, "  12/31/77 "},     {1, "  01/01/78 "},     {365, "  12/31/78 "},
        {366, "  01/01/79 "},   {790, "  02/29/80 "},   {791, "  03/01/80 "},
        {8035, "  12/31/99 "},  {8036, "  01/01/100 "}, {8095, "  02/29/100 "},
        {8096, "  03/01/100 "}, {44619, "  02/28/200 "}, {44620, "  03/01/200 "},
        {44925, "  12/31/200 "}, {44926, "  01/01/201 "}, {65535, "  06/05/257 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printed_date(c.day), c.text) << c.day;
}

// A day's stamp as the C library tells its date.
std::string gregorian_stamp(long day)
{
    // The largest day gives (2921 + 65535) * 86400, about 5.9 billion seconds, which does not fit
    // in 32 bits.
    std::time_t seconds = static_cast<std::time_t>((unix_day_of_day_zero + day) * 86400);
    std::tm date{};
    gmtime_r(&seconds, &date);
    char text[40];
    std::snprintf(text, sizeof text, "  %02d/%02d/%02d ", date.tm_mon + 1, date.tm_mday, date.tm_year);
    return text;
}

// Days that share a slot take it from each other, each shown as itself.
TEST_F(DateTime, DaysThatShareASlotTakeItInTurn)
{
    constexpr long apart = static_cast<long>(date_stamps::slots);
    // In the second round the slot still holds the third day when the first is asked for again, so
    // a stamp taken by slot alone, without regard to the day, would print the wrong date.
    for (int round = 0; round < 2; ++round)
        for (long day : {790L, 790L + apart, 790L + 2 * apart})
            EXPECT_EQ(printed_date(static_cast<uint16_t>(day)), gregorian_stamp(day)) << day;
}

TEST_F(DateTime, EveryDayNumberIsItsGregorianDate)
{
    // The counter is wider than the 16-bit day number, which could never pass 65535 to end the
    // loop.
    for (long day = 0; day <= 65535; ++day) {
        std::time_t seconds = static_cast<std::time_t>((unix_day_of_day_zero + day) * 86400);
        std::tm expected{};
        gmtime_r(&seconds, &expected);
        day_to_date(static_cast<uint16_t>(day));
        // The record holds the full year and counts months and days of the year from 1, where
        // std::tm counts from 1900 and from 0.
        ASSERT_EQ(date.year, expected.tm_year + 1900) << day;
        ASSERT_EQ(date.month, expected.tm_mon + 1) << day;
        ASSERT_EQ(date.day, expected.tm_mday) << day;
        ASSERT_EQ(date.day_of_year, expected.tm_yday + 1) << day;
    }
}

// Every day's stamp, made the first time and taken again the second, so
// that no two days share one.
TEST_F(DateTime, EveryDayHasAStampOfItsOwn)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (long day = 65535; day >= 0; --day) {
            ASSERT_EQ(printed_date(static_cast<uint16_t>(day)), gregorian_stamp(day)) << day << " in pass " << pass;
        }
    }
}

// Every time word as its fields, shown and in the record.
TEST_F(DateTime, EveryTimeWordAsItsFields)
{
    for (long word = 65535; word >= 0; --word) {
        // The top five bits are hours, the next six minutes and the low five seconds in steps of
        // two.
        int hours = static_cast<int>(word >> 11);
        int minutes = static_cast<int>(word >> 5 & 0x3F);
        int seconds = static_cast<int>(word & 0x1F) * 2;
        char text[40];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
        print_time(static_cast<uint16_t>(word));
        ASSERT_EQ(fake_take_output(), text) << word;
        ASSERT_EQ(time.hours, hours) << word;
        ASSERT_EQ(time.minutes, minutes) << word;
        ASSERT_EQ(time.seconds, seconds) << word;
    }
}

TEST_F(DateTime, Times)
{
    print_time(0);
    EXPECT_EQ(fake_take_output(), "00:00:00");
    // Fields are shown as they stand, with no range check: all bits set give 31, 63 and 31 * 2 =
    // 62.
    print_time(0xFFFF);
    EXPECT_EQ(fake_take_output(), "31:63:62");
    // Shifts bind tighter than the OR, so the three fields land side by side; the 4 is stored in
    // two-second units and reads back as 8.
    print_time(17 << 11 | 42 << 5 | 4);
    EXPECT_EQ(fake_take_output(), "17:42:08");
    EXPECT_EQ(time.hours, 17);
    EXPECT_EQ(time.minutes, 42);
    EXPECT_EQ(time.seconds, 8);
}

} // namespace
