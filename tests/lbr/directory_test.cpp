#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "lbr/directory.h"
#include "lbr/crc.h"
#include "lbr/load.h"

namespace {

std::string name_text(const char* name_and_type)
{
    uint8_t bytes[11];
    std::memcpy(bytes, name_and_type, 11);
    char text[name_text_size];
    entry_name_to_text(bytes, bytes + 8, text);
    return text;
}

TEST(EntryNameToText, Table)
{
    struct Case {
        const char* bytes;  // eight name bytes, three type bytes
        const char* text;
    } cases[] = {
        {"AB CD   LBR", "ABCD.LBR"},
        {"FOO        ", "FOO"},
        {"FOO      XY", "FOO"},
        {"FOO     X Y", "FOO.X"},
        {"foo     txt", "FOO.TXT"},
        {"           ", ""},
        {"ABCDEFGHIJK", "ABCDEFGH.IJK"},
        {"\x80\xE1z     \xFF\x01 ", "\x80\xE1Z.\xFF\x01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name_text(c.bytes), c.text) << c.bytes;
}

// The rule, a byte at a time: a to z upper-cased, blanks in the name
// skipped, the type ended by its first blank.
std::string name_by_rule(const uint8_t* bytes)
{
    auto upper = [](uint8_t c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
    std::string text;
    for (int i = 0; i < 8; ++i)
        if (upper(bytes[i]) != ' ')
            text += upper(bytes[i]);
    if (bytes[8] != ' ') {
        text += '.';
        for (int i = 8; i < 11 && bytes[i] != ' '; ++i)
            text += upper(bytes[i]);
    }
    return text;
}

// Every byte value in every place of a name, among letters, blanks and the
// neighbours of a to z, in all 256 patterns of blanks.
TEST(EntryNameToText, EveryByteInEveryPlace)
{
    const uint8_t fills[] = {'a', 'Z', '`', '{', '@', '[', 0x00, 0x7F, 0xE1, 0xFA};
    uint8_t bytes[11];
    char text[name_text_size];
    for (unsigned blanks = 0; blanks < 256; ++blanks) {
        for (uint8_t fill : fills) {
            for (int place = 0; place < 8; ++place) {
                for (int value = 0; value < 256; ++value) {
                    for (int i = 0; i < 8; ++i)
                        bytes[i] = blanks >> i & 1 ? ' ' : fill;
                    bytes[place] = static_cast<uint8_t>(value);
                    std::memcpy(bytes + 8, value % 3 == 0 ? "   " : "c m", 3);
                    size_t length = entry_name_to_text(bytes, bytes + 8, text);
                    std::string expected = name_by_rule(bytes);  // may hold a NUL
                    ASSERT_EQ(length, expected.size());
                    ASSERT_EQ(std::string(text, expected.size() + 1), expected + '\0') << "blanks " << blanks << " fill " << int{fill}
                                                         << " byte " << value << " at " << place;
                }
            }
        }
    }
}

TEST(DecodeEntry, FieldsAtTheirOffsetsLittleEndian)
{
    uint8_t bytes[32];
    for (int i = 0; i < 32; ++i)
        bytes[i] = static_cast<uint8_t>(i + 0x40);
    DirectoryEntry entry = decode_entry(bytes);
    EXPECT_EQ(entry.status, 0x40);
    EXPECT_EQ(entry.name[0], 0x41);
    EXPECT_EQ(entry.name[7], 0x48);
    EXPECT_EQ(entry.filetype[0], 0x49);
    EXPECT_EQ(entry.filetype[2], 0x4B);
    EXPECT_EQ(entry.index, 0x4D4C);
    EXPECT_EQ(entry.length, 0x4F4E);
    EXPECT_EQ(entry.crc, 0x5150);
    EXPECT_EQ(entry.create_date, 0x5352);
    EXPECT_EQ(entry.update_date, 0x5554);
    EXPECT_EQ(entry.create_time, 0x5756);
    EXPECT_EQ(entry.update_time, 0x5958);
    EXPECT_EQ(entry.pad_count, 0x5A);
    EXPECT_EQ(entry.reserved[0], 0x5B);
    EXPECT_EQ(entry.reserved[4], 0x5F);
}

uint16_t augmented_crc(const uint8_t* bytes, size_t length)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = update_crc(bytes[i], crc);
    crc = update_crc(0, crc);
    return update_crc(0, crc);
}

TEST(Crc, CheckValueOfXmodem)
{
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(augmented_crc(digits, sizeof digits), 0x31C3);
    EXPECT_EQ(crc16_xmodem(digits, sizeof digits), 0x31C3);
    EXPECT_EQ(crc16_xmodem_by_tables(digits, sizeof digits), 0x31C3);
}

// The tables and the multiplication against the bit-by-bit CRC, over
// random bytes of every length up to a few blocks, and whole directories;
// the multiplication only where the processor has it.
TEST(Crc, EveryWayEqualsBitwiseOverRandomBytes)
{
    std::mt19937 random(1984);
    std::vector<uint8_t> bytes(directory_buffer_size);
    std::vector<size_t> lengths;
    for (size_t length = 0; length <= 80; ++length)
        lengths.push_back(length);
    for (size_t length : {128u, 1001u, 4096u, 8176u, 8192u})
        lengths.push_back(length);
    bool multiplied = false;
    for (size_t length : lengths) {
        for (int round = 0; round < 4; ++round) {
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(random());
            uint16_t expected = augmented_crc(bytes.data(), length);
            EXPECT_EQ(crc16_xmodem(bytes.data(), length), expected) << length;
            EXPECT_EQ(crc16_xmodem_by_tables(bytes.data(), length), expected) << length;
            uint16_t crc = 0;
            if (crc16_xmodem_by_multiplication(bytes.data(), length, crc)) {
                multiplied = true;
                EXPECT_EQ(crc, expected) << length;
            }
        }
    }
    if (!multiplied)
        std::puts("note: no carry-less multiplication here; its path is not tried");
}

} // namespace
