// The system layer on MS-DOS 2.0 and later, through interrupt 21h: files
// by handle, the current drive, find first and next, IOCTL. Every pointer
// is an offset in the data segment, DS, which is what DOS takes in DX.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/dos/crlf.h"
#include "platform/dos/errors.h"
#include "platform/platform.h"

namespace {

struct Registers {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
};

// Calls DOS; false when it sets the carry flag, AX then holding the error.
bool dos(Registers& r)
{
    bool carry;
    asm volatile("int $0x21" : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(carry) : : "memory");
    return !carry;
}

// The extended error of the call that failed last (DOS 3.0 and later),
// which function 59h gives in AX. It changes CX, DX, SI, DI, BP, DS and
// ES: all but CX and DX are saved around it.
uint16_t extended_error()
{
    uint16_t ax = 0x5900;
    uint16_t bx = 0;
    asm volatile("push %%ds\n\tpush %%es\n\tpush %%si\n\tpush %%di\n\tpush %%bp\n\t"
                 "int $0x21\n\t"
                 "pop %%bp\n\tpop %%di\n\tpop %%si\n\tpop %%es\n\tpop %%ds"
                 : "+a"(ax), "+b"(bx)
                 :
                 : "cx", "dx", "memory");
    return ax;
}

// The <cerrno> cause of a failed call's code: for a critical error
// answered with Fail, which happens only from DOS 3.0 on, that of the
// extended error, such as a drive that is not ready.
int cause_of(uint16_t code)
{
    return errno_of_dos_error(code == failed_on_critical_error ? extended_error() : code);
}

uint16_t offset_of(const void* pointer)
{
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

constexpr uint16_t open_for_reading = 0x3D00;
constexpr uint16_t close_handle = 0x3E00;
constexpr uint16_t read_handle = 0x3F00;
constexpr uint16_t write_handle = 0x4000;
constexpr uint16_t seek_from_end = 0x4202;
constexpr uint16_t device_information = 0x4400;
constexpr uint16_t get_drive = 0x1900;
constexpr uint16_t set_drive = 0x0E00;
constexpr uint16_t set_transfer_address = 0x1A00;
constexpr uint16_t find_first = 0x4E00;
constexpr uint16_t find_next = 0x4F00;
constexpr uint16_t get_attributes = 0x4300;

// The attribute of a folder that function 4300h gives in CX.
constexpr uint16_t is_folder = 0x0010;

// Bits of the device information that IOCTL gives.
constexpr uint16_t is_device = 0x0080;
constexpr uint16_t is_nul = 0x0004;

// A count of bytes that one call moves: CX is 16 bits.
constexpr size_t max_transfer = 0x8000;

// The device information of a handle into `info`; 0, or DOS's error.
uint16_t device_info(int handle, uint16_t& info)
{
    Registers r;
    r.ax = device_information;
    r.bx = static_cast<uint16_t>(handle);
    if (!dos(r))
        return r.ax;
    info = r.dx;
    return 0;
}

// The <cerrno> cause of a failed open of `name`: 0 where the file or its
// path is not there, or where the name is a folder's, which DOS refuses to
// open as access denied.
int open_error(const char* name, uint16_t code)
{
    int error = cause_of(code);
    if (error == EACCES) {
        Registers r;
        r.ax = get_attributes;
        r.dx = offset_of(name);
        if (dos(r) && (r.cx & is_folder) != 0)
            return 0;
    }
    return error == ENOENT ? 0 : error;
}

// The <cerrno> cause of a find first that failed: 0 where it found
// nothing, or its path, drive or share is not there.
int search_error(uint16_t code)
{
    constexpr uint16_t no_more_files = 18;
    int error = cause_of(code);
    return code == no_more_files || error == ENOENT ? 0 : error;
}

// The disk transfer area of find first and next: the name found is at
// byte 30, NUL-terminated.
struct [[gnu::packed]] FindArea {
    uint8_t reserved[21];
    uint8_t attributes;
    uint16_t time;
    uint16_t date;
    uint32_t size;
    char name[13];
};
static_assert(sizeof(FindArea) == 43);

// Cuts the part of `name` at `at` of `length` characters as DOS cuts it and
// returns its new length. A part of two dots or more, which DOS refuses,
// stays, ".." among them; so does ".", an empty name and type.
size_t cut_part(std::string& name, size_t at, size_t length)
{
    std::string_view part(name.data() + at, length);
    size_t dot = part.find('.');
    if (dot != part.npos && part.find('.', dot + 1) != part.npos)
        return length;
    if (dot == part.npos) {
        if (length <= dos_name_size)
            return length;
        name.erase(at + dos_name_size, length - dos_name_size);
        return dos_name_size;
    }
    size_t type_length = length - dot - 1;
    if (type_length > dos_type_size)
        name.erase(at + dot + 1 + dos_type_size, type_length - dos_type_size);
    if (dot > dos_name_size)
        name.erase(at + dos_name_size, dot - dos_name_size);
    return (dot < dos_name_size ? dot : dos_name_size) + 1 + (type_length < dos_type_size ? type_length : dos_type_size);
}

} // namespace

char** command_words(int&, char** argv)
{
    return argv;
}

void shown_for_output(std::string&, bool)
{
}

void cut_as_opened(std::string& name)
{
    size_t part = drive_prefix_length(name);
    for (;;) {
        size_t end = part;
        while (end < name.size() && !is_path_separator(name[end]))
            ++end;
        end = part + cut_part(name, part, end - part);
        if (end == name.size())
            return;
        part = end + 1;
    }
}

// Names hold no '*' or '?' here.
bool is_file_as_typed(const std::string&)
{
    return false;
}

// A name that DOS opens as a device (CON, NUL, a printer: DOS ignores the
// type of a device name) is closed again unread and fails like a missing
// file, so that it can neither block nor be listed.
int file_open(const char* name, int* error)
{
    Registers r;
    r.ax = open_for_reading;
    r.dx = offset_of(name);
    if (!dos(r)) {
        *error = open_error(name, r.ax);
        return no_file;
    }
    int handle = r.ax;
    uint16_t info = 0;
    uint16_t failure = device_info(handle, info);
    if (failure != 0 || (info & is_device) != 0) {
        *error = failure != 0 ? cause_of(failure) : 0;
        file_close(handle);
        return no_file;
    }
    *error = 0;
    return handle;
}

long read_some(int handle, void* buffer, size_t count, int* error)
{
    Registers r;
    r.ax = read_handle;
    r.bx = static_cast<uint16_t>(handle);
    r.cx = static_cast<uint16_t>(count < max_transfer ? count : max_transfer);
    r.dx = offset_of(buffer);
    if (!dos(r)) {
        *error = cause_of(r.ax);
        return -1;
    }
    return r.ax;
}

void file_close(int handle)
{
    Registers r;
    r.ax = close_handle;
    r.bx = static_cast<uint16_t>(handle);
    dos(r);
}

// The file's end, by a move of its position there (4202h), which only the
// reads that are done could mind.
bool file_size(int handle, uint32_t& size)
{
    Registers r;
    r.ax = seek_from_end;
    r.bx = static_cast<uint16_t>(handle);
    if (!dos(r))
        return false;
    size = uint32_t{r.dx} << 16 | r.ax;
    return true;
}

int current_drive()
{
    Registers r;
    r.ax = get_drive;
    dos(r);
    return r.ax & 0xFF;
}

void select_drive(int drive)
{
    if (!is_drive(drive))
        return;
    Registers r;
    r.ax = set_drive;
    r.dx = static_cast<uint16_t>(drive);
    dos(r);
}

// Attribute 0 finds the ordinary files only: no folders, no volume label,
// no hidden or system files. A first find that finds nothing, or no such
// path, is an empty search; any other failure is the search's cause.
int list_regular_files(int drive, const std::string& directory, FoundFile found, void* context)
{
    // "A:", the directory and its separator, then "*.*" and its NUL.
    char pattern[128];
    constexpr size_t room = sizeof pattern - sizeof "A:*.*";
    size_t length = directory.size() + (is_directory_prefix(directory) ? 0 : 1);
    if (!is_drive(drive) || length > room)
        return 0;
    pattern[0] = letter_of_drive(drive);
    pattern[1] = ':';
    std::memcpy(pattern + 2, directory.data(), directory.size());
    if (length > directory.size())
        pattern[2 + directory.size()] = '\\';
    std::memcpy(pattern + 2 + length, "*.*", sizeof "*.*");
    FindArea area;
    Registers r;
    r.ax = set_transfer_address;
    r.dx = offset_of(&area);
    dos(r);
    r = {};
    r.ax = find_first;
    r.dx = offset_of(pattern);
    if (!dos(r))
        return search_error(r.ax);
    do {
        area.name[sizeof area.name - 1] = '\0';
        found(area.name, "", context);
        r = {};
        r.ax = find_next;
    } while (dos(r));
    return 0;
}

// DOS writes bytes as they are; text streams end their lines in CR LF.
// One call writes what fills its buffer of 256 bytes once each '\n' has
// its '\r'.
size_t write_some(int stream, const char* bytes, size_t length, int* error)
{
    char converted[256];
    size_t used;
    size_t taken = copy_with_crlf(bytes, length, converted, sizeof converted, used);
    Registers r;
    r.ax = write_handle;
    r.bx = static_cast<uint16_t>(stream);
    r.cx = static_cast<uint16_t>(used);
    r.dx = offset_of(converted);
    if (!dos(r)) {
        *error = cause_of(r.ax);
        return 0;
    }
    // Fewer bytes than asked: the disk is full.
    if (r.ax < used) {
        *error = ENOSPC;
        return 0;
    }
    return taken;
}

// A character device shows what it gets, or sends it on to one that does:
// the console, a serial terminal after CTTY AUX, a printer. Only NUL
// shows nothing.
bool stream_is_terminal(int stream)
{
    uint16_t info = 0;
    return device_info(stream, info) == 0 && (info & is_device) != 0 && (info & is_nul) == 0;
}

const char* error_text(int error)
{
    return text_of_error(error);
}

// The start-up has noted the user's drive, which the runtime's exit and
// its Ctrl-C handler make current again however the run ends.
void platform_init()
{
}
