#include "lbr/directory.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/platform.h"

uint16_t read_word(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// The record lays out its fields as the file does; on a little-endian
// machine an entry is then decoded by copying its 32 bytes.
constexpr bool record_is_file_layout =
    std::endian::native == std::endian::little && sizeof(DirectoryEntry) == entry_size
    && offsetof(DirectoryEntry, status) == entry_status && offsetof(DirectoryEntry, name) == entry_name
    && offsetof(DirectoryEntry, filetype) == entry_filetype && offsetof(DirectoryEntry, index) == entry_index
    && offsetof(DirectoryEntry, length) == entry_length && offsetof(DirectoryEntry, crc) == entry_crc
    && offsetof(DirectoryEntry, create_date) == entry_create_date
    && offsetof(DirectoryEntry, update_date) == entry_update_date
    && offsetof(DirectoryEntry, create_time) == entry_create_time
    && offsetof(DirectoryEntry, update_time) == entry_update_time
    && offsetof(DirectoryEntry, pad_count) == entry_pad_count && offsetof(DirectoryEntry, reserved) == entry_reserved;

DirectoryEntry decode_entry(const uint8_t* bytes)
{
    DirectoryEntry entry;
    if constexpr (record_is_file_layout) {
        std::memcpy(&entry, bytes, sizeof entry);
        return entry;
    }
    entry.status = bytes[entry_status];
    std::memcpy(entry.name, bytes + entry_name, dos_name_size);
    std::memcpy(entry.filetype, bytes + entry_filetype, dos_type_size);
    entry.index = read_word(bytes + entry_index);
    entry.length = read_word(bytes + entry_length);
    entry.crc = read_word(bytes + entry_crc);
    entry.create_date = read_word(bytes + entry_create_date);
    entry.update_date = read_word(bytes + entry_update_date);
    entry.create_time = read_word(bytes + entry_create_time);
    entry.update_time = read_word(bytes + entry_update_time);
    entry.pad_count = bytes[entry_pad_count];
    std::memcpy(entry.reserved, bytes + entry_reserved, sizeof entry.reserved);
    return entry;
}

DirectoryEntry entry_at(const LibraryDirectory& directory, size_t i)
{
    return decode_entry(directory.bytes + i * entry_size);
}

namespace {

constexpr uint64_t every_byte(uint8_t byte)
{
    return 0x0101010101010101u * byte;
}

// Eight name bytes at once, in one word. Each function works on every byte
// alone, as the byte loop below does; only the length takes the first byte
// to be the lowest, as it is on a little-endian machine.

// The bytes with a to z upper-cased: 0x20 off each byte from 'a' to 'z'.
uint64_t upper_cased(uint64_t bytes)
{
    uint64_t low = bytes & every_byte(0x7F);
    uint64_t from_a = low + every_byte(0x80 - 'a');
    uint64_t past_z = low + every_byte(0x80 - 'z' - 1);
    uint64_t lower = from_a & ~past_z & ~bytes & every_byte(0x80);
    return bytes - (lower >> 2);
}

// 0x80 in each byte that is a blank, 0 in every other.
uint64_t blank_bytes(uint64_t bytes)
{
    uint64_t differ = bytes ^ every_byte(' ');
    return ~(((differ & every_byte(0x7F)) + every_byte(0x7F)) | differ | every_byte(0x7F));
}

// The name's length when its blanks, if any, all follow its last other
// byte, as they do in nearly every name; otherwise more than 8.
size_t length_of_padded(uint64_t blanks)
{
    if (blanks == 0)
        return dos_name_size;
    size_t first = static_cast<size_t>(std::countr_zero(blanks)) / 8;
    return blanks == every_byte(0x80) << (8 * first) ? first : dos_name_size + 1;
}

} // namespace

size_t entry_name_to_text(const uint8_t* name, const uint8_t* filetype, char* text)
{
    uint64_t bytes;
    std::memcpy(&bytes, name, sizeof bytes);
    size_t length = std::endian::native == std::endian::little ? length_of_padded(blank_bytes(bytes))
                                                               : dos_name_size + 1;
    if (length <= dos_name_size) {
        uint64_t upper = upper_cased(bytes);
        std::memcpy(text, &upper, sizeof upper);
    } else {
        // A blank inside the name is skipped; the name goes on after it.
        length = 0;
        for (size_t i = 0; i < dos_name_size; ++i) {
            char c = ascii_upper(static_cast<char>(name[i]));
            if (c != ' ')
                text[length++] = c;
        }
    }
    if (filetype[0] != ' ') {
        text[length++] = '.';
        for (size_t i = 0; i < dos_type_size && filetype[i] != ' '; ++i)
            text[length++] = ascii_upper(static_cast<char>(filetype[i]));
    }
    text[length] = '\0';
    return length;
}
