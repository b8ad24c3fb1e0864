// The system layer: files, drives, the files of a directory and the
// standard streams. posix.cpp, windows.cpp or dos.cpp provides it, the
// build choosing one; everything else of the program is built on it and
// nothing here calls back up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/grammar.h"

// Whether the program's data, heap and stack share one segment of 64 KB,
// as on DOS; the layers above size their tables by it. VOKT_SMALL_DATA
// gives a host build the same sizes, for its tests.
#if defined(VOKT_DOS) || defined(VOKT_SMALL_DATA)
constexpr bool data_in_one_segment = true;
#else
constexpr bool data_in_one_segment = false;
#endif

// The path that Windows is given for a name whose full path is `full`: the
// name itself while it and its full path are shorter than `limit`
// (MAX_PATH); past that the full path, and where that is still too long,
// with Windows' prefix \\?\ (\\?\UNC\ for a share), which lifts the limit.
// Only past that length: the prefix also turns off the stripping of
// trailing dots and blanks and the device names, which shorter names keep.
// Any text of characters: Windows' are wide.
template <class Text>
Text long_path_form(const Text& name, const Text& full, size_t limit)
{
    if (full.size() >= limit) {
        bool share = full[0] == '\\' && full[1] == '\\';  // full holds `limit` characters at least
        std::string_view prefix = share ? "\\\\?\\UNC" : "\\\\?\\";
        Text form(prefix.begin(), prefix.end());
        form.append(full, share ? 1 : 0);
        return form;
    }
    return name.size() < limit ? name : full;
}

// The length of the UTF-8 sequence of two bytes or more that begins
// `text`, 0 where none does: a lead byte C2 to F4, then as many bytes of
// 80 to BF as it calls for, no overlong form, no surrogate, nothing past
// U+10FFFF.
constexpr size_t utf8_sequence_length(std::string_view text)
{
    if (text.empty())
        return 0;
    unsigned char lead = static_cast<unsigned char>(text[0]);
    size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || text.size() < length)
        return 0;
    unsigned char second = static_cast<unsigned char>(text[1]);
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Whether a file's name may lack an 8.3 form, and a short name of one too,
// so that the search passes over it: on POSIX; never on DOS, and on Windows
// only where a volume makes no short names.
#ifdef VOKT_DOS
constexpr bool names_may_lack_8_3 = false;
#else
constexpr bool names_may_lack_8_3 = true;
#endif

// Whether a terminal takes names as characters of UTF-8: on Windows, where
// names are held in UTF-8 and a console's writes go through the wide call;
// elsewhere a terminal takes bytes.
#ifdef _WIN32
constexpr bool terminal_takes_utf8 = true;
#else
constexpr bool terminal_takes_utf8 = false;
#endif

// The words of the command line, the program's name first, and their
// number in argc: on Windows taken again from the system's UTF-16 text and
// held in UTF-8, so that a character that the ANSI code page lacks is not
// lost (nor made a '?'); elsewhere argv as given.
char** command_words(int& argc, char** argv);

// Makes a shown name the one that standard output shows: on Windows, in
// the ANSI code page where standard output is a file or a pipe (not
// `to_terminal`: a character that the code page lacks as '?'); elsewhere,
// and on a console, it stays.
void shown_for_output(std::string& name, bool to_terminal);

// Makes a name the one that the system opens for it: on DOS each part of
// the path cut as DOS cuts it, its name to 8 characters and its type to 3
// (a part that DOS refuses stays as it is); elsewhere it stays.
void cut_as_opened(std::string& name);

// Files, by handle.

constexpr int no_file = -1;

// Opens a regular file for reading in binary mode. Where the file system
// tells letter case apart, the file is looked for in each folder that the
// directory part may stand for, in turn: as typed, upper-cased, then each
// that matches without regard to case, in byte order; in each, the file
// name as typed, upper-cased, then the first that matches without regard
// to case. Anything that is not a regular file (a directory, a FIFO, a
// device) fails like a missing file. On failure *error is 0 where there is
// no such file or it is no regular file, otherwise the system's cause as
// a <cerrno> code (a file that may not be read, a drive that is not
// ready).
int file_open(const char* name, int* error);
// Reads up to count bytes; returns the number delivered, which is smaller
// than count only at the end of the file, or -1 with the system's cause in
// *error. A loop over read_some, the same on every system.
long file_read(int handle, void* buffer, size_t count, int* error);
void file_close(int handle);
// The size of an open file in bytes, a size of 4 GB or more as 4 GB less
// a byte; false where the system cannot tell.
bool file_size(int handle, uint32_t& size);

// What one call of the system moves, each system with its own limits:
// read_some reads at most count bytes and returns how many (0 at the end
// of the file), or -1 with the system's error code in *error; write_some
// writes at most length bytes of a stream and returns how many of them it
// took, or 0 with the system's error code in *error on failure. file_read
// and write_stream move the rest.
long read_some(int handle, void* buffer, size_t count, int* error);
size_t write_some(int stream, const char* bytes, size_t length, int* error);

// Whether a name, exactly as typed, is that of an existing regular file:
// on POSIX, where a name may hold '*' or '?'; never where no name can.
bool is_file_as_typed(const std::string& name);

// Drives, numbered from 0 = A to 25 = Z, here and in every call below.

constexpr int drive_count = 26;

// Whether a number names a drive, A to Z.
constexpr bool is_drive(int drive)
{
    return drive >= 0 && drive < drive_count;
}

// A drive letter, in either case, as a drive's number, and back; a
// character that is no letter gives a number outside 0 to 25.
constexpr int drive_of_letter(char letter)
{
    return ascii_upper(letter) - 'A';
}

constexpr char letter_of_drive(int drive)
{
    assert(is_drive(drive));
    return static_cast<char>('A' + drive);
}
// The current folder where it is on no drive: on Windows, a folder of a
// network share (\\server\share), which has no letter.
constexpr int no_drive = -1;

// The current drive, or no_drive.
int current_drive();
// A number that names no drive changes nothing.
void select_drive(int drive);

// The regular files of a directory.

// Called with each file found: its name and Windows' 8.3 alias of a long
// name, or an empty text where there is none. Nothing is kept of them.
using FoundFile = void (*)(const char* name, const char* short_name, void* context);

// Hands every ordinary regular file of a directory (empty: the current
// one; with or without its last separator) of a drive to `found`, in any
// order: no folders, devices, hidden or system files. On Windows no_drive
// stands for the current folder, the only system whose current_drive gives
// it; elsewhere it is a number that names no drive, and like any other,
// hands over nothing. Returns 0 when the directory was
// searched or is not there (no such folder or drive: nothing to hand
// over), otherwise the system's cause as a <cerrno> code: a folder that
// may not be read, a drive that is not ready.
int list_regular_files(int drive, const std::string& directory, FoundFile found, void* context);

// Standard output (1) and standard error (2).

// Moves bytes to a stream. Returns false with the system's error code in
// *error on failure. A loop over write_some, the same on every system.
bool write_stream(int stream, const char* bytes, size_t length, int* error);
bool stream_is_terminal(int stream);

// The text of a <cerrno> cause, as strerror gives it where the C runtime
// has one.
const char* error_text(int error);

// Makes the process ready: on POSIX, a closed pipe becomes a write error
// instead of a signal.
void platform_init();
