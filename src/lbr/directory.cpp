// The directory's entries decoded from their bytes, and a member's name as
// text.
#include "lbr/directory.h"

#include <cassert>
#include <cstring>

#include "platform/platform.h"

// Decodes the stored 32-byte directory entries into DirectoryEntry values: entry_at locates an
// entry's bytes, decode_entry copies its fields out, and read_word builds each word bytewise, so
// host byte order and alignment don't matter.
uint16_t read_word(const uint8_t* bytes)
{
    // Low byte first: 0x34, 0x12 gives 0x1234.
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

DirectoryEntry decode_entry(const uint8_t* bytes)
{
    DirectoryEntry entry;
    entry.status = bytes[entry_status];
    // Copied with its blank padding and no terminating NUL, so it is not a C string.
    std::memcpy(entry.name, bytes + entry_name, sizeof entry.name);
    std::memcpy(entry.filetype, bytes + entry_filetype, sizeof entry.filetype);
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
    // Bounds the buffer, not the loaded directory: callers keep i below entry_count, since later
    // slots are not filled by the current load.
    assert(i < max_entries);
    return decode_entry(directory.bytes + i * entry_size);
}

size_t entry_name_to_text(const uint8_t* name, const uint8_t* filetype, char* text)
{
    return field_text(name, filetype, FieldText::member, text);
}
