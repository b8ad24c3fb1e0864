// The LBR directory: a library file begins with an array of 32-byte
// entries, four to a 128-byte sector. Entry 0 describes the directory
// itself; the others describe the members.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"

constexpr size_t sector_size = 128;
constexpr size_t entry_size = 32;
constexpr size_t entries_per_sector = sector_size / entry_size;
constexpr size_t max_entries = 256;
constexpr size_t directory_buffer_size = max_entries * entry_size;

// Byte offsets of the fields within an entry; words are little-endian.
constexpr size_t entry_status = 0;
constexpr size_t entry_name = 1;
constexpr size_t entry_filetype = 9;
constexpr size_t entry_index = 12;
constexpr size_t entry_length = 14;
constexpr size_t entry_crc = 16;
constexpr size_t entry_create_date = 18;
constexpr size_t entry_update_date = 20;
constexpr size_t entry_create_time = 22;
constexpr size_t entry_update_time = 24;
constexpr size_t entry_pad_count = 26;
constexpr size_t entry_reserved = 27;

// NAME.EXT and its terminator.
constexpr size_t name_text_size = dos_name_size + 1 + dos_type_size + 1;

constexpr uint8_t status_active = 0x00;
constexpr uint8_t status_deleted = 0xFE;
constexpr uint8_t status_empty = 0xFF;

struct DirectoryEntry {
    uint8_t status;
    uint8_t name[dos_name_size];
    uint8_t filetype[dos_type_size];
    uint16_t index;
    uint16_t length;
    uint16_t crc;
    uint16_t create_date;
    uint16_t update_date;
    uint16_t create_time;
    uint16_t update_time;
    uint8_t pad_count;
    uint8_t reserved[5];
};

// The directory of the library being listed, as stored in the file.
struct LibraryDirectory {
    uint8_t bytes[directory_buffer_size];
};

uint16_t read_word(const uint8_t* bytes);
DirectoryEntry decode_entry(const uint8_t* bytes);
// Entry i of a directory, decoded.
DirectoryEntry entry_at(const LibraryDirectory& directory, size_t i);

namespace name_words {

// Eight name bytes at once, in one word. Each function works on every byte
// alone, as the byte loop of copy_name_without_blanks does; only the
// length takes the first byte to be the lowest, as it is on a
// little-endian machine.

constexpr uint64_t every_byte(uint8_t byte)
{
    return 0x0101010101010101u * byte;
}

// The bytes with a to z upper-cased: 0x20 off each byte from 'a' to 'z'.
constexpr uint64_t upper_cased(uint64_t bytes)
{
    uint64_t low = bytes & every_byte(0x7F);
    uint64_t from_a = low + every_byte(0x80 - 'a');
    uint64_t past_z = low + every_byte(0x80 - 'z' - 1);
    uint64_t lower = from_a & ~past_z & ~bytes & every_byte(0x80);
    return bytes - (lower >> 2);
}

// 0x80 in each byte that is a blank, 0 in every other.
constexpr uint64_t blank_bytes(uint64_t bytes)
{
    uint64_t differ = bytes ^ every_byte(' ');
    return ~(((differ & every_byte(0x7F)) + every_byte(0x7F)) | differ | every_byte(0x7F));
}

// The name's length when its blanks, if any, all follow its last other
// byte, as they do in nearly every name; otherwise more than 8.
constexpr size_t length_of_padded(uint64_t blanks)
{
    if (blanks == 0)
        return dos_name_size;
    size_t first = static_cast<size_t>(std::countr_zero(blanks)) / 8;
    return blanks == every_byte(0x80) << (8 * first) ? first : dos_name_size + 1;
}

} // namespace name_words

// The name of an entry whose name has a blank inside, byte by byte.
// Returns its length.
size_t copy_name_without_blanks(const uint8_t* name, char* text);

// Writes an entry's blank-padded name and type as NAME.EXT text into
// `text`, which has room for name_text_size bytes, and returns the text's
// length. Unlike the search's names (see search_entry_to_text), a member's
// name is whatever its library holds: a blank inside the name is skipped
// and the name goes on after it, and bytes above 127 are kept, since CP/M
// tools set their top bits. In line, since every line of a listing has one.
inline size_t entry_name_to_text(const uint8_t* name, const uint8_t* filetype, char* text)
{
    using namespace name_words;
    uint64_t bytes;
    std::memcpy(&bytes, name, sizeof bytes);
    size_t length = std::endian::native == std::endian::little ? length_of_padded(blank_bytes(bytes))
                                                               : dos_name_size + 1;
    if (length <= dos_name_size) {
        uint64_t upper = upper_cased(bytes);
        std::memcpy(text, &upper, sizeof upper);
    } else {
        length = copy_name_without_blanks(name, text);
    }
    if (filetype[0] != ' ') {
        text[length++] = '.';
        for (size_t i = 0; i < dos_type_size && filetype[i] != ' '; ++i)
            text[length++] = ascii_upper(static_cast<char>(filetype[i]));
    }
    text[length] = '\0';
    return length;
}
