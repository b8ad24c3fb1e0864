#include "listing/datetime.h"

#include "platform/platform.h"

TimeRecord* time_record = nullptr;
DateRecord* date_record = nullptr;

namespace {

constexpr int16_t month_lengths[2][13] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

// Years are counted in Gregorian cycles from 1 January 1601, the first day
// of a 400-year cycle.
constexpr long cycle_start_year = 1601;
constexpr long days_1601_to_1978 = 137696;
constexpr long days_per_400_years = 146097;
constexpr long days_per_100_years = 36524;
constexpr long days_per_4_years = 1461;
constexpr long days_per_year = 365;

bool is_leap_year(long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

void day_to_date(uint16_t day_number)
{
    long days = days_1601_to_1978 + day_number - 1;
    long year = cycle_start_year + days / days_per_400_years * 400;
    days %= days_per_400_years;
    long centuries = days / days_per_100_years < 3 ? days / days_per_100_years : 3;
    year += centuries * 100;
    days -= centuries * days_per_100_years;
    year += days / days_per_4_years * 4;
    days %= days_per_4_years;
    long years = days / days_per_year < 3 ? days / days_per_year : 3;
    year += years;
    days -= years * days_per_year;

    const int16_t* lengths = month_lengths[is_leap_year(year) ? 1 : 0];
    int16_t day = static_cast<int16_t>(days + 1);
    int16_t month = 1;
    date_record->day_of_year = day;
    while (day > lengths[month]) {
        day = static_cast<int16_t>(day - lengths[month]);
        ++month;
    }
    date_record->day = day;
    date_record->month = month;
    date_record->year = static_cast<int16_t>(year);
}

void decode_time(uint16_t packed_time)
{
    time_record->hours = static_cast<int16_t>((packed_time & 0xF800) >> 11);
    time_record->minutes = static_cast<int16_t>((packed_time & 0x07E0) >> 5);
    time_record->seconds = static_cast<int16_t>((packed_time & 0x1F) << 1);
}

void print_date(uint16_t day_number)
{
    day_to_date(day_number);
    out_printf("  %02d/%02d/%02d ", date_record->month, date_record->day, date_record->year - 1900);
}

void print_time(uint16_t packed_time)
{
    decode_time(packed_time);
    out_printf("%02d:%02d:%02d", time_record->hours, time_record->minutes, time_record->seconds);
}
