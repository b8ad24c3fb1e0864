#include "lbr/crc.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VOKT_CRC_MULTIPLICATION 1
#endif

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

// Goes on from `crc` over more bytes.
uint16_t continue_by_tables(uint16_t crc, const uint8_t* bytes, size_t length)
{
    const auto& t = crc_tables;
    unsigned register_ = crc;
    size_t i = 0;
    for (; i + crc_slices <= length; i += crc_slices) {
        const uint8_t* b = bytes + i;
        unsigned head = register_ ^ (unsigned{b[0]} << 8 | b[1]);
        register_ = t[7][head >> 8] ^ t[6][head & 0xFF] ^ t[5][b[2]] ^ t[4][b[3]] ^ t[3][b[4]] ^ t[2][b[5]]
                    ^ t[1][b[6]] ^ t[0][b[7]];
    }
    for (; i < length; ++i)
        register_ = (register_ << 8 ^ t[0][(register_ >> 8 ^ bytes[i]) & 0xFF]) & 0xFFFF;
    return static_cast<uint16_t>(register_);
}

#ifdef VOKT_CRC_MULTIPLICATION

// x^n modulo the polynomial, n counted in bits.
constexpr uint64_t x_power_modulo(unsigned n)
{
    uint32_t remainder = 1;
    for (unsigned i = 0; i < n; ++i) {
        remainder <<= 1;
        if (remainder & 0x10000)
            remainder ^= 0x10000 | crc_polynomial;
    }
    return remainder;
}

// Sixteen bytes are a polynomial of degree below 128, the first byte's top
// bit its highest term. The block read so far, A = H x^64 + L, is folded
// into the next, B, as A x^128 + B, which leaves the remainder modulo the
// polynomial unchanged: H (x^192 mod P) + L (x^128 mod P) + B, again below
// x^128. The CRC of the folded block, taken by tables, is the CRC of all
// the blocks.
// The 16 bytes as one number, the first byte highest, or back.
[[gnu::target("ssse3")]] __m128i first_byte_highest(__m128i block)
{
    return _mm_shuffle_epi8(block, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

[[gnu::target("pclmul,ssse3")]] uint16_t fold_by_multiplication(const uint8_t* bytes, size_t blocks)
{
    const __m128i fold = _mm_set_epi64x(static_cast<long long>(x_power_modulo(192)),
                                        static_cast<long long>(x_power_modulo(128)));
    __m128i block;
    std::memcpy(&block, bytes, sizeof block);
    __m128i folded = first_byte_highest(block);
    for (size_t i = 1; i < blocks; ++i) {
        std::memcpy(&block, bytes + 16 * i, sizeof block);
        __m128i high = _mm_clmulepi64_si128(folded, fold, 0x11);
        __m128i low = _mm_clmulepi64_si128(folded, fold, 0x00);
        folded = _mm_xor_si128(_mm_xor_si128(high, low), first_byte_highest(block));
    }
    uint8_t folded_bytes[16];
    __m128i in_order = first_byte_highest(folded);
    std::memcpy(folded_bytes, &in_order, sizeof folded_bytes);
    return continue_by_tables(0, folded_bytes, sizeof folded_bytes);
}

#endif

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

uint16_t crc16_xmodem_by_tables(const uint8_t* bytes, size_t length)
{
    return continue_by_tables(0, bytes, length);
}

bool crc16_xmodem_by_multiplication(const uint8_t* bytes, size_t length, uint16_t& crc)
{
#ifdef VOKT_CRC_MULTIPLICATION
    if (!__builtin_cpu_supports("pclmul") || !__builtin_cpu_supports("ssse3"))
        return false;
    size_t blocks = length / 16;
    crc = blocks == 0 ? 0 : fold_by_multiplication(bytes, blocks);
    crc = continue_by_tables(crc, bytes + 16 * blocks, length - 16 * blocks);
    return true;
#else
    (void)bytes;
    (void)length;
    (void)crc;
    return false;
#endif
}

uint16_t crc16_xmodem(const uint8_t* bytes, size_t length)
{
    uint16_t crc;
    if (crc16_xmodem_by_multiplication(bytes, length, crc))
        return crc;
    return crc16_xmodem_by_tables(bytes, length);
}
