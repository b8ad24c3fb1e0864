// Libraries built in memory for the tests, entry by entry.
#include "lbr_builder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

// Stores the low byte first, so 0x1234 becomes 34 12. The string must already reach offset + 1, as
// indexing doesn't grow it.
void put_word(std::string& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

// Fills exactly size bytes: "ONE" in a field of 8 gets five spaces, and a longer text is cut.
void put_text(std::string& bytes, size_t offset, const std::string& text, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        bytes[offset + i] = i < text.size() ? text[i] : ' ';
}

} // namespace

std::string entry_bytes(const TestEntry& entry)
{
    // Starting from zeros leaves bytes 27 to 31, which no field sets, as 0.
    std::string bytes(32, '\0');
    bytes[0] = static_cast<char>(entry.status);
    put_text(bytes, 1, entry.name, 8);
    put_text(bytes, 9, entry.type, 3);
    put_word(bytes, 12, entry.index);
    put_word(bytes, 14, entry.length);
    put_word(bytes, 16, entry.crc);
    put_word(bytes, 18, entry.create_date);
    put_word(bytes, 20, entry.update_date);
    put_word(bytes, 22, entry.create_time);
    put_word(bytes, 24, entry.update_time);
    bytes[26] = static_cast<char>(entry.pad_count);
    return bytes;
}

std::string directory_bytes(const std::vector<TestEntry>& entries, uint16_t sectors, bool record_crc)
{
    std::string bytes;
    for (const TestEntry& entry : entries)
        bytes += entry_bytes(entry);
    TestEntry empty;
    empty.status = 0xFF;
    // Four entries fill a sector. Entries beyond the given sectors are kept, so the result can be
    // longer than sectors * 128.
    while (bytes.size() < size_t{sectors} * 128)
        bytes += entry_bytes(empty);
    if (record_crc && bytes.size() >= 32) {
        // The sum is taken with its own field as zero, so whatever CRC the first entry carried
        // must be cleared first.
        put_word(bytes, 16, 0);
        put_word(bytes, 16, reference_crc(bytes));
    }
    return bytes;
}

TestEntry directory_entry_of(uint16_t sectors, uint16_t update_date)
{
    TestEntry entry;
    entry.length = sectors;
    entry.update_date = update_date;
    return entry;
}

std::string dated_directory(uint16_t sectors, int seed)
{
    std::vector<TestEntry> entries = {directory_entry_of(sectors, static_cast<uint16_t>(3000 + seed))};
    entries[0].create_date = 2900;
    // Members lie back to back from the first sector after the directory; the running number wraps
    // at 16 bits.
    uint16_t sector = sectors;
    for (size_t i = 1; i < sectors * 4u; ++i) {
        TestEntry entry;
        // Three digits with leading zeros: 7 gives 1007, then "007". Names repeat from i = 1001.
        entry.name = "MEMB" + std::to_string(1000 + i).substr(1);
        entry.type = i % 3 == 0 ? "COM" : "DOC";
        entry.index = sector;
        entry.length = static_cast<uint16_t>(1 + (i * 7 + static_cast<size_t>(seed)) % 200);
        entry.pad_count = static_cast<uint8_t>(i * 13 % 128);
        entry.create_date = static_cast<uint16_t>(2000 + i);
        entry.create_time = packed_time(static_cast<int>(i % 24), static_cast<int>(i % 60), 30);
        entry.update_date = static_cast<uint16_t>(3000 + i);
        entry.update_time = packed_time(12, static_cast<int>(i % 60), 0);
        sector = static_cast<uint16_t>(sector + entry.length);
        entries.push_back(entry);
    }
    return directory_bytes(entries, sectors, true);
}

uint16_t reference_crc(const std::string& bytes)
{
    unsigned crc = 0;
    for (unsigned char byte : bytes) {
        // Bitwise, high bit first, from 0: the single byte 0x01 gives 0x1021.
        crc ^= unsigned{byte} << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1) & 0xFFFF;
    }
    return static_cast<uint16_t>(crc);
}

uint16_t packed_time(int hours, int minutes, int seconds)
{
    // 12:30:30 packs as 0x63CF. Seconds are halved, so an odd one is lost; ranges are not checked.
    return static_cast<uint16_t>(hours << 11 | minutes << 5 | seconds / 2);
}

void write_library(const std::string& path, const std::string& bytes)
{
    write_file(path, bytes);
    // Without the unsigned char casts, a byte from 0x80 up could be sign-extended and spoil the
    // word.
    auto word = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]))
                                        | static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8; };
    size_t need = bytes.size();
    size_t entries = bytes.size() >= 32 ? size_t{word(14)} * 4 : 0;
    for (size_t i = 1; i < entries && (i + 1) * 32 <= bytes.size(); ++i) {
        const size_t at = i * 32;
        // Signed, so that a length of 0 with a pad count goes negative and is skipped below. Index
        // 2, length 3 and pad 28 need 256 + 356 = 612 bytes.
        long member = long{word(at + 14)} * 128 - static_cast<unsigned char>(bytes[at + 26]);
        if (bytes[at] == 0 && member > 0)
            need = std::max(need, size_t{word(at + 12)} * 128 + static_cast<size_t>(member));
    }
    // Only ever lengthens the file; the added bytes read as zeros.
    if (need > bytes.size())
        std::filesystem::resize_file(path, need);
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream failed, so this one check covers it too.
    if (!file)
        throw std::runtime_error("cannot write " + path);
}
