// The LBR directory: a library file begins with an array of 32-byte
// entries, four to a 128-byte sector. Entry 0 describes the directory
// itself; the others describe the members.
#pragma once

#include <cstddef>
#include <cstdint>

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

// Writes an entry's blank-padded name and type as NAME.EXT text, as a
// library member's (FieldText::member), into `text`, which has room for
// name_text_size bytes. Returns the text's length.
size_t entry_name_to_text(const uint8_t* name, const uint8_t* filetype, char* text);
