// A library's directory read and checked: its open, its size, its CRC, and
// a file cut short of its members.
#include "lbr/load.h"

#include <string>

#include "io/output.h"
#include "lbr/crc.h"

LibraryDirectory* library_directory = nullptr;
size_t entry_count = 0;
int library_file = no_file;

namespace {

bool is_directory_entry(const uint8_t* entry)
{
    if (entry[entry_status] != status_active || read_word(entry + entry_index) != 0)
        return false;
    for (size_t i = 0; i < dos_name_size + dos_type_size; ++i)
        if (entry[entry_name + i] != ' ')
            return false;
    return true;
}

// Compares the recorded CRC, when there is one, with the CRC of the
// directory taken with its own CRC field zeroed; the buffer is left as read.
void check_directory_crc(uint8_t* directory_bytes)
{
    uint8_t* crc_bytes = directory_bytes + entry_crc;
    uint16_t recorded = read_word(crc_bytes);
    uint8_t saved[2] = {crc_bytes[0], crc_bytes[1]};
    crc_bytes[0] = crc_bytes[1] = 0;
    uint16_t computed = crc16_xmodem(directory_bytes, entry_count * entry_size);
    crc_bytes[0] = saved[0];
    crc_bytes[1] = saved[1];
    if (recorded != 0 && recorded != computed) {
        out_printf<"Warning: Directory CRC error.\a\n">();
        out_printf<"Directory seems to have %d entries.\n">(static_cast<int>(entry_count));
    }
}

// A failed open or read names its cause, unless the file is missing or is
// no regular file: what standard output says stays the same either way.
void report_cause(const char* name, int error)
{
    if (error != 0)
        err_cannot(std::string("read ") + name, error);
}

// Reads `count` bytes of the library into `at`; false when fewer come.
bool read_bytes(uint8_t* at, size_t count, const char* name)
{
    int error = 0;
    long got = file_read(library_file, at, count, &error);
    if (got < 0)
        report_cause(name, error);
    return got == static_cast<long>(count);
}

} // namespace

uint32_t members_end()
{
    uint32_t end = 0;
    for (size_t i = 1; i < entry_count; ++i) {
        DirectoryEntry entry = entry_at(*library_directory, i);
        int32_t bytes = int32_t{entry.length} * int32_t{sector_size} - int32_t{entry.pad_count};
        if (entry.status != status_active || bytes <= 0)
            continue;
        uint32_t member_end = uint32_t{entry.index} * sector_size + static_cast<uint32_t>(bytes);
        if (member_end > end)
            end = member_end;
    }
    return end;
}

void warn_if_cut_short(const char* name)
{
    uint32_t size = 0;
    uint32_t need = members_end();
    if (!file_size(library_file, size) || need <= size)
        return;
    char need_text[24];
    char size_text[24];
    *format_into<"%lu">(need_text, static_cast<unsigned long>(need)) = '\0';
    *format_into<"%lu">(size_text, static_cast<unsigned long>(size)) = '\0';
    err_line("vokt: ", name,
             std::string(" is shorter than its directory says: its members need ") + need_text + " bytes, the file holds "
                 + size_text);
}

int read_directory(const char* name, const char* path)
{
    uint8_t* bytes = library_directory->bytes;
    int error;  // file_open sets it
    library_file = file_open(path, &error);
    if (library_file == no_file) {
        report_cause(name, error);
        return -1;
    }
    if (!read_bytes(bytes, entry_size, name))
        return -1;
    entry_count = size_t{read_word(bytes + entry_length)} * entries_per_sector;
    if (entry_count > max_entries) {
        out_printf<"Directory error: %s is bad or not an LBR file\n">(name);
        return -1;
    }
    if (!is_directory_entry(bytes)) {
        out_printf<"%s is not a Library.\n">(name);
        return -1;
    }
    size_t rest = entry_count == 0 ? 0 : (entry_count - 1) * entry_size;
    if (entry_count == 0 || !read_bytes(bytes + entry_size, rest, name)) {
        out_printf<"Directory error: is %s an LBR file?\n">(name);
        return -1;
    }
    check_directory_crc(bytes);
    return 1;
}
