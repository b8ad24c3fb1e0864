#include "listing/datetime.h"

#include "io/output.h"

TimeRecord* time_record = nullptr;
DateRecord* date_record = nullptr;

namespace {

// Dates are computed in years that begin on 1 March, so that the leap day
// is the last day of a year and the months from March on have lengths
// that a linear formula gives: 153 days for every five months. Days count
// from 1 March of year 0 of the Gregorian calendar, in cycles of 400 years.
constexpr uint32_t days_0000_03_01_to_1977_12_31 = 722389;
constexpr uint32_t days_per_400_years = 146097;
constexpr uint32_t days_per_4_years = 1460;  // less the leap day
constexpr uint32_t days_per_100_years = 36524;
constexpr uint32_t days_per_year = 365;
constexpr uint32_t days_january_february = 59;
constexpr uint32_t days_march_to_december = 306;

constexpr bool is_leap_year(uint32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The stamps of a run come from few days: each day's record and text are
// made the first time the day is shown and kept for the rest of the run.
// Only the pages of the days shown are ever touched.
struct alignas(32) DateStamp {
    DateRecord record;
    uint8_t length;  // 0 until the stamp is made
    char text[12];   // "  MM/DD/YYY " at most
};

DateStamp date_stamps[UINT16_MAX + 1];

} // namespace

void day_to_date(uint16_t day_number)
{
    uint32_t days = days_0000_03_01_to_1977_12_31 + day_number;
    uint32_t cycle = days / days_per_400_years;
    uint32_t day_of_cycle = days - cycle * days_per_400_years;
    uint32_t year_of_cycle = (day_of_cycle - day_of_cycle / days_per_4_years + day_of_cycle / days_per_100_years
                              - day_of_cycle / (days_per_400_years - 1))
                             / days_per_year;
    uint32_t day_from_march =
        day_of_cycle - (days_per_year * year_of_cycle + year_of_cycle / 4 - year_of_cycle / 100);
    uint32_t month_from_march = (5 * day_from_march + 2) / 153;
    uint32_t day = day_from_march - (153 * month_from_march + 2) / 5 + 1;
    bool january_or_february = month_from_march >= 10;
    uint32_t year = cycle * 400 + year_of_cycle + (january_or_february ? 1 : 0);

    date_record->day = static_cast<int16_t>(day);
    date_record->month = static_cast<int16_t>(january_or_february ? month_from_march - 9 : month_from_march + 3);
    date_record->year = static_cast<int16_t>(year);
    date_record->day_of_year = static_cast<int16_t>(
        january_or_february ? day_from_march - days_march_to_december + 1
                            : day_from_march + days_january_february + 1 + (is_leap_year(year) ? 1 : 0));
}

namespace {

// The first time a day is shown its stamp is made; apart, so that showing
// a stamp already made stays short.
[[gnu::noinline]] const DateStamp& make_date_stamp(uint16_t day_number)
{
    DateStamp& stamp = date_stamps[day_number];
    day_to_date(day_number);
    char* end = format_into<"  %02d/%02d/%02d ">(stamp.text, date_record->month, date_record->day,
                                                 date_record->year - 1900);
    stamp.record = *date_record;
    stamp.length = static_cast<uint8_t>(end - stamp.text);
    return stamp;
}

} // namespace

void print_date(uint16_t day_number)
{
    const DateStamp& made = date_stamps[day_number];
    const DateStamp& stamp = made.length != 0 ? made : make_date_stamp(day_number);
    *date_record = stamp.record;
    out_text(stamp.text, stamp.length);
}

