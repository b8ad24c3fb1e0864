#include "lbr/load.h"

#include <array>

#include "io/output.h"

LibraryDirectory* library_directory = nullptr;
size_t entry_count = 0;
int library_file = no_file;

namespace {

constexpr uint16_t crc_polynomial = 0x1021;

// crc_tables[k][b]: the register after byte b followed by k zero bytes, so
// that eight bytes can be folded in at once.
constexpr size_t crc_slices = 8;
using CrcTables = std::array<std::array<uint16_t, 256>, crc_slices>;

constexpr CrcTables make_crc_tables()
{
    CrcTables tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned crc = byte << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x8000 ? (crc << 1) ^ crc_polynomial : crc << 1;
        tables[0][byte] = static_cast<uint16_t>(crc);
    }
    for (size_t k = 1; k < crc_slices; ++k)
        for (unsigned byte = 0; byte < 256; ++byte) {
            uint16_t previous = tables[k - 1][byte];
            tables[k][byte] = static_cast<uint16_t>(previous << 8 ^ tables[0][previous >> 8]);
        }
    return tables;
}

constexpr CrcTables crc_tables = make_crc_tables();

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

} // namespace

uint16_t update_crc(uint8_t byte, uint16_t crc)
{
    for (int bit = 7; bit >= 0; --bit) {
        bool top = crc & 0x8000;
        crc = static_cast<uint16_t>(crc << 1 | (byte >> bit & 1));
        if (top)
            crc ^= crc_polynomial;
    }
    return crc;
}

uint16_t crc16_xmodem(const uint8_t* bytes, size_t length)
{
    const auto& t = crc_tables;
    unsigned crc = 0;
    size_t i = 0;
    for (; i + crc_slices <= length; i += crc_slices) {
        const uint8_t* b = bytes + i;
        unsigned head = crc ^ (unsigned{b[0]} << 8 | b[1]);
        crc = t[7][head >> 8] ^ t[6][head & 0xFF] ^ t[5][b[2]] ^ t[4][b[3]] ^ t[3][b[4]] ^ t[2][b[5]]
              ^ t[1][b[6]] ^ t[0][b[7]];
    }
    for (; i < length; ++i)
        crc = (crc << 8 ^ t[0][(crc >> 8 ^ bytes[i]) & 0xFF]) & 0xFFFF;
    return static_cast<uint16_t>(crc);
}

int read_directory(const char* name)
{
    uint8_t* bytes = library_directory->bytes;
    library_file = file_open(name);
    if (library_file == no_file)
        return -1;
    if (file_read(library_file, bytes, entry_size) != static_cast<long>(entry_size))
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
    if (entry_count == 0 || file_read(library_file, bytes + entry_size, rest) != static_cast<long>(rest)) {
        out_printf<"Directory error: is %s an LBR file?\n">(name);
        return -1;
    }
    check_directory_crc(bytes);
    return 1;
}
