// The operating-system layer: files, drives with their directory search,
// and standard output. posix.cpp or windows.cpp provides the system calls;
// output.cpp and search.cpp build the rest on top of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Names are upper-cased the way the program's home system did it: the
// letters a to z only, every other byte unchanged.
constexpr char ascii_upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string ascii_upper(std::string text)
{
    for (char& c : text)
        c = ascii_upper(c);
    return text;
}

// A text has a drive prefix when its second character is ':'; its first
// character is then the drive letter.
inline bool has_drive_prefix(std::string_view text)
{
    return text.size() >= 2 && text[1] == ':';
}

// Paths may use either separator, as on DOS.
constexpr bool is_path_separator(char c)
{
    return c == '/' || c == '\\';
}

// Files, by handle.

constexpr int no_file = -1;

// Opens a regular file for reading in binary mode. Anything that is not a
// regular file (a directory, a FIFO, a device) fails like a missing file.
int file_open(const char* name);
// Reads up to count bytes; returns the number delivered, which is smaller
// than count only at the end of the file, or -1 on an error.
long file_read(int handle, void* buffer, size_t count);
void file_close(int handle);

// Drives, numbered from 0 = A.

int current_drive();
// A number that names no drive changes nothing.
void select_drive(int drive);

// Directory search by file control block.

constexpr size_t fcb_size = 37;
constexpr size_t fcb_drive = 0;     // 1 = A ... 16 = P
constexpr size_t fcb_name = 1;      // 8 bytes, blank-filled, '?' matches any
constexpr size_t fcb_type = 9;      // 3 bytes, likewise
constexpr size_t fcb_name_size = 8;
constexpr size_t fcb_type_size = 3;
constexpr size_t transfer_area_size = 128;
constexpr size_t search_record_size = 32;
constexpr int search_none = 0xFF;

void set_transfer_area(unsigned char* area);
// Searches the given directory (empty: the current one) of the drive that
// the block names for regular files whose 8.3 name matches the block.
// Matches come once each, in the order of their blank-filled 8+3 names.
// Each result other than search_none is the record number in the transfer
// area of the entry found.
int search_first(const unsigned char* fcb, const std::string& directory);
int search_next(const unsigned char* fcb);

// One file name as the search presents it: name and type, upper case,
// blank-filled.
struct ShortName {
    unsigned char bytes[fcb_name_size + fcb_type_size];
};

// The upper-cased, blank-filled form of a file name that has the 8.3 form:
// a name of 1 to 8 characters, and a type of 1 to 3 after a single '.',
// each of them printable ASCII other than a blank, '\', ':', '*' or '?'.
bool to_short_name(const char* file_name, ShortName& name);

// The regular files with 8.3 names in a directory of a drive (1 = A), in any
// order; provided by the system layer for search_first.
void list_short_names(int drive_number, const std::string& directory,
                      std::vector<ShortName>& names);

// Standard output and error: the buffered output of output.h writes
// through these.

// True when the failure is a reader that has gone away (a closed pipe).
bool out_error_is_closed_pipe(int error);

// The system call that moves bytes to a stream: 1 standard output, 2 error.
// Returns false with the system's error code in *error on failure.
bool write_stream(int stream, const char* bytes, size_t length, int* error);
// Text that describes a system error code.
std::string error_text(int error);

// Makes the process ready: a closed pipe becomes a write error instead of a
// signal; whether standard output is a terminal is told to the output; on
// Windows, the line ends of standard output are set up.
void platform_init();
