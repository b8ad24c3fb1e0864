// LBR dates and times. A date is a day number, day 1 being 1 January 1978
// and 0 no date; a time packs hours (bits 15-11), minutes (10-5) and
// seconds divided by two (4-0) into one word.
#pragma once

#include <cstdint>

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
void decode_time(uint16_t packed_time);

// "  MM/DD/YY " with the year less 1900 (three digits from 2000 on).
void print_date(uint16_t day_number);
// "HH:MM:SS".
void print_time(uint16_t packed_time);
