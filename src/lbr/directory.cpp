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

// A blank inside the name is skipped; the name goes on after it.
size_t copy_name_without_blanks(const uint8_t* name, char* text)
{
    size_t length = 0;
    for (size_t i = 0; i < dos_name_size; ++i) {
        char c = ascii_upper(static_cast<char>(name[i]));
        if (c != ' ')
            text[length++] = c;
    }
    return length;
}
