// The CRC of the LBR directory (XMODEM's CCITT polynomial), eight bytes at
// a time over tables made while compiling.
#include "lbr/crc.h"

#include <array>

namespace {

constexpr uint16_t crc_polynomial = 0x1021;

// crc_tables[k][b]: the register after byte b followed by k zero bytes, so
// that eight bytes can be folded in at once.
constexpr size_t crc_slices = 8;
using CrcTables = std::array<std::array<uint16_t, 256>, crc_slices>;

consteval CrcTables make_crc_tables()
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
            // Appends one zero byte to the entry below: the high byte leaves the register and
            // returns through table 0, while the low byte moves up.
            tables[k][byte] = static_cast<uint16_t>(previous << 8 ^ tables[0][previous >> 8]);
        }
    return tables;
}

constexpr CrcTables crc_tables = make_crc_tables();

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
        // The 16-bit register overlaps just the first two bytes. b[0] has seven bytes after it,
        // hence table 7; b[7] has none, hence table 0.
        unsigned head = crc ^ (unsigned{b[0]} << 8 | b[1]);
        crc = t[7][head >> 8] ^ t[6][head & 0xFF] ^ t[5][b[2]] ^ t[4][b[3]] ^ t[3][b[4]] ^ t[2][b[5]] ^ t[1][b[6]]
              ^ t[0][b[7]];
    }
    for (; i < length; ++i)
        crc = (crc << 8 ^ t[0][(crc >> 8 ^ bytes[i]) & 0xFF]) & 0xFFFF;
    return static_cast<uint16_t>(crc);
}
