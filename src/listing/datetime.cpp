// LBR day numbers as calendar dates, and the table of each day's text.
#include "listing/datetime.h"

#include <cassert>
#include <cstring>

#include "io/output.h"

TimeRecord* time_record = nullptr;
DateRecord* date_record = nullptr;

namespace {

// Day 0 of an LBR date, 31 December 1977, counted from 1 March of year 0.
constexpr uint32_t days_0000_03_01_to_1977_12_31 = 722389;

constexpr bool is_leap_year(uint32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

// Howard Hinnant's civil_from_days ("chrono-Compatible Low-Level Date
// Algorithms"), for days from 1 March of year 0, which are never
// negative here. Years begin on 1 March, so that the leap day is the last
// day of a year and the months from March on follow one formula, 153 days
// for every five months; eras are the 146,097 days of 400 years. Its
// literals as there: 1460, 36524 and 146096 are the last day of the first
// 4, 100 and 400 years of an era, counted from 0.
void day_to_date(uint16_t day_number)
{
    uint32_t z = days_0000_03_01_to_1977_12_31 + day_number;
    uint32_t era = z / 146097;
    uint32_t doe = z - era * 146097;                                        // [0, 146096]
    uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365], from 1 March
    uint32_t mp = (5 * doy + 2) / 153;                                     // [0, 11], 0 = March
    uint32_t day = doy - (153 * mp + 2) / 5 + 1;                           // [1, 31]
    bool january_or_february = mp >= 10;
    uint32_t month = january_or_february ? mp - 9 : mp + 3;
    uint32_t year = era * 400 + yoe + (january_or_february ? 1 : 0);
    // The 306 days from March to December, and the 59 of January and
    // February in a common year.
    uint32_t day_of_year = january_or_february ? doy - 306 + 1 : doy + 59 + 1 + (is_leap_year(year) ? 1 : 0);

    date_record->day = static_cast<int16_t>(day);
    date_record->month = static_cast<int16_t>(month);
    date_record->year = static_cast<int16_t>(year);
    date_record->day_of_year = static_cast<int16_t>(day_of_year);
}

namespace date_stamps {

DateStamp table[slots];

// The text is made in room for the format's widest and kept in 12 bytes,
// which it fits: the month is at most 12, the day at most 31, and the
// year less 1900 at most 257 (day 65535 is in 2157).
void make(DateStamp& stamp, uint16_t day_number)
{
    day_to_date(day_number);
    constexpr FormatText format = "  %02d/%02d/%02d ";
    char text[formats::format_of<format>.reserve];
    char* end = format_into<format>(text, date_record->month, date_record->day, date_record->year - 1900);
    size_t length = static_cast<size_t>(end - text);
    assert(length <= sizeof stamp.text);
    std::memcpy(stamp.text, text, length);
    stamp.day_number = day_number;
    stamp.length = static_cast<uint8_t>(length);
}

} // namespace date_stamps
