// The directory search by file control block, built on the system layer's
// list of a directory's files: what DOS's functions 11h and 12h give.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/platform.h"

// The file control block that a search is given, and the record of each
// name found, which the search writes into the transfer area: the record
// is a block of its own, the name and type at the block's offsets.
constexpr size_t fcb_size = 37;
constexpr size_t fcb_drive = 0;     // the drive number + 1: 1 = A ... 26 = Z, 0 = no_drive
constexpr size_t fcb_name = 1;      // 8 bytes, blank-filled, '?' matches any
constexpr size_t fcb_type = 9;      // 3 bytes, likewise
constexpr size_t transfer_area_size = 128;
constexpr size_t search_record_size = 32;

// One file name as the search presents it: name and type, upper case,
// blank-filled.
struct ShortName {
    unsigned char bytes[dos_name_size + dos_type_size];
};

// The upper-cased, blank-filled form of a file name that has the 8.3 form:
// a name of 1 to 8 characters, and a type of 1 to 3 after a single '.',
// each of them printable ASCII other than a blank, '\', ':', '*' or '?'.
bool to_short_name(const char* file_name, ShortName& name);

void set_transfer_area(unsigned char* area);
// Searches the given directory (empty: the current one) of the drive that
// the block names for regular files whose 8.3 name matches the block: the
// file's own name, or else its short name. Matches come once each, in the
// order of their blank-filled 8+3 names, each written into the transfer
// area as the record of the entry found; false when there is none (more).
// A directory that could not be searched has none, and *error is then the
// system's cause (see list_regular_files), 0 otherwise.
bool search_first(const unsigned char* fcb, const std::string& directory, int* error);
bool search_next();
// How many entries the search has still to present.
size_t search_entries_left();

// Whether `name` matches `pattern` as a name of any length: '*' takes any
// characters, '?' one, other letters in either case (a to z).
bool glob_matches(std::string_view pattern, std::string_view name);

// Whether a directory of a drive holds a regular file that the search
// passes over for want of an 8.3 name (and of a short name that has one),
// whose name `pattern` would match as a name of any length: '*' takes any
// characters, '?' one, other letters in either case. Hidden files, names
// beginning with '.' on POSIX, are not listed, so they are left out.
bool has_long_match(int drive, const std::string& directory, std::string_view pattern);
