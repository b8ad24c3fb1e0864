// LBR dates and times. A date is a day number, day 1 being 1 January 1978
// and 0 no date; a time packs hours (bits 15-11), minutes (10-5) and
// seconds divided by two (4-0) into one word.
#pragma once

#include <cstdint>

#include "io/output.h"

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

// "  MM/DD/YY " with the year less 1900 (three digits from 2000 on).
void print_date(uint16_t day_number);
// "HH:MM:SS". In line, since a listing line shows two.
inline void print_time(uint16_t packed_time)
{
    decode_time(packed_time);
    out_printf<"%02d:%02d:%02d">(time_record->hours, time_record->minutes, time_record->seconds);
}
