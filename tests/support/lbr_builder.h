// Builds LBR libraries byte by byte for the tests, independently of the
// program's own reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestEntry {
    uint8_t status = 0x00;
    std::string name;  // up to 8 bytes, blank-padded
    std::string type;  // up to 3 bytes, blank-padded
    uint16_t index = 0;
    uint16_t length = 0;
    uint16_t crc = 0;
    uint16_t create_date = 0;
    uint16_t update_date = 0;
    uint16_t create_time = 0;
    uint16_t update_time = 0;
    uint8_t pad_count = 0;
};

// The 32 bytes of one entry.
std::string entry_bytes(const TestEntry& entry);

// A directory of `sectors` sectors: the given entries, entry 0 first, then
// empty entries to fill the sectors. With `record_crc` entry 0's crc is set
// to the CRC-16/XMODEM of the directory taken with that field zeroed.
std::string directory_bytes(const std::vector<TestEntry>& entries, uint16_t sectors, bool record_crc);

// The directory's own entry, with the given length in sectors.
TestEntry directory_entry_of(uint16_t sectors, uint16_t update_date = 0);

// A directory of `sectors` sectors whose every entry is an active, dated
// member, with entry 0 dated too, so that it is listed in full; `seed`
// varies the lengths and the update date of the directory.
std::string dated_directory(uint16_t sectors, int seed);

// CRC-16/XMODEM, bit by bit.
uint16_t reference_crc(const std::string& bytes);

// Packed LBR time.
uint16_t packed_time(int hours, int minutes, int seconds);

void write_file(const std::string& path, const std::string& bytes);
// Writes a library whose bytes hold its directory at least, then makes the
// file as long as its active members need (with zeros, as a sparse file),
// so that no member ends past the file.
void write_library(const std::string& path, const std::string& bytes);
