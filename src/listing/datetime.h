// LBR dates and times. A date is a day number, day 1 being 1 January 1978
// and 0 no date; a time packs hours (bits 15-11), minutes (10-5) and
// seconds divided by two (4-0) into one word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/output.h"
#include "platform/platform.h"

struct TimeRecord {
    int16_t hours;
    int16_t minutes;
    int16_t seconds;
};

struct DateRecord {
    int16_t day;
    int16_t month;
    int16_t year;
    int16_t day_of_year;
};

// Scratch records for one decoded time and date, allocated by the entry.
extern TimeRecord* time_record;
extern DateRecord* date_record;

// Fills date_record with the Gregorian date of a day number.
void day_to_date(uint16_t day_number);
// Fills time_record with the fields of a packed time.
inline void decode_time(uint16_t packed_time)
{
    time_record->hours = static_cast<int16_t>((packed_time & 0xF800) >> 11);
    time_record->minutes = static_cast<int16_t>((packed_time & 0x07E0) >> 5);
    time_record->seconds = static_cast<int16_t>((packed_time & 0x1F) << 1);
}

// The stamps of a run come from few days, and a library's from fewer, so
// each day's text is kept once made, in a table of slots.
namespace date_stamps {

struct DateStamp {
    uint16_t day_number;
    uint8_t length;  // 0 while the slot is empty
    char text[12];   // "  MM/DD/YYY " at most: the year less 1900 is below 1000
};

// 256 slots where data shares one segment of 64 KB, 2,048 elsewhere.
constexpr size_t slots = data_in_one_segment ? 256 : 2048;
extern DateStamp table[slots];

// A day's slot is its number modulo the table's size: days less than
// `slots` apart (5.6 years natively) never share one. Days further apart,
// such as a 1985 creation date beside a 2020 update, take turns in their
// slot, each made again when the other has had it.
inline DateStamp& slot(uint16_t day_number)
{
    return table[day_number % slots];
}

// Makes a day's stamp in its slot, the first time the day is shown or
// when another day has taken the slot since. Out of line, so that the
// usual case, a stamp already made, keeps no registers for it (cold alone
// would let the compiler take it in line).
[[gnu::cold, gnu::noinline]] void make(DateStamp& stamp, uint16_t day_number);

} // namespace date_stamps

// "  MM/DD/YY " with the year less 1900 (three digits from 2000 on).
inline void print_date(uint16_t day_number)
{
    date_stamps::DateStamp& stamp = date_stamps::slot(day_number);
    if (stamp.length == 0 || stamp.day_number != day_number) [[unlikely]]
        date_stamps::make(stamp, day_number);
    out_write_kept(stamp.text, stamp.length);
}
// "HH:MM:SS".
inline void print_time(uint16_t packed_time)
{
    decode_time(packed_time);
    out_printf<"%02d:%02d:%02d">(time_record->hours, time_record->minutes, time_record->seconds);
}
