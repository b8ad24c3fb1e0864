// Loading one library's directory: open, read, validate, check the CRC.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lbr/directory.h"

// Allocated once by the program entry, refilled for every library.
extern LibraryDirectory* library_directory;
// Entries of the loaded directory: entry 0's length times four.
extern size_t entry_count;
// The open library, or no_file.
extern int library_file;

// Loads the directory of a library into library_directory: the file that
// `path` names (see file_open), shown in messages as `name`. Returns 1
// when it is loaded, -1 when not; library_file is open unless the open
// itself failed. Writes the messages of a bad directory and the warning of
// a CRC mismatch.
int read_directory(const char* name, const char* path);

// Where the members of the loaded directory end: the largest end of an
// active member that holds a byte, (index + length) * 128 less its pad
// count; 0 when none does. A pad count larger than its member leaves it no
// byte.
uint32_t members_end();
// Warns on standard error when the open library is shorter than its
// members need, shown in the message as `name`; only the file's size is
// asked for.
void warn_if_cut_short(const char* name);
