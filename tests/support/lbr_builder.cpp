#include "lbr_builder.h"

#include <fstream>
#include <stdexcept>

namespace {

void put_word(std::string& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

void put_text(std::string& bytes, size_t offset, const std::string& text, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        bytes[offset + i] = i < text.size() ? text[i] : ' ';
}

} // namespace

std::string entry_bytes(const TestEntry& entry)
{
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
    while (bytes.size() < size_t{sectors} * 128)
        bytes += entry_bytes(empty);
    if (record_crc && bytes.size() >= 32) {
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

uint16_t reference_crc(const std::string& bytes)
{
    unsigned crc = 0;
    for (unsigned char byte : bytes) {
        crc ^= unsigned{byte} << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1) & 0xFFFF;
    }
    return static_cast<uint16_t>(crc);
}

uint16_t packed_time(int hours, int minutes, int seconds)
{
    return static_cast<uint16_t>(hours << 11 | minutes << 5 | seconds / 2);
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}
