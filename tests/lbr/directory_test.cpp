// The LBR directory: entries decoded, names as text, the CRC, and reading.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "lbr/directory.h"
#include "lbr/crc.h"
#include "lbr/load.h"
#include "lbr_builder.h"
#include "memory_system.h"

namespace {

// Copies by count, not as a C string, because a row may hold a NUL among its 11 bytes. The
// returned length must agree with strlen, so nothing after such a NUL may be counted.
std::string name_text(const char* name_and_type)
{
    uint8_t bytes[11];
    std::memcpy(bytes, name_and_type, 11);
    char text[name_text_size];
    size_t length = entry_name_to_text(bytes, bytes + 8, text);
    EXPECT_EQ(length, std::strlen(text)) << name_and_type;
    return text;
}

// Blanks inside the name are skipped, but the first blank in the type ends it: "AB CD" gives ABCD,
// while the type "X Y" gives only X. A type that starts with a blank leaves no dot either.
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
        // The text is a C string: a NUL ends it, in the name or the type.
        {"AB\0CD   COM", "AB"},
        {"\0BC     COM", ""},
        {"ABCDEFG\0COM", "ABCDEFG"},
        {"FOO     C\0M", "FOO.C"},
        {"FOO     \0OM", "FOO."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name_text(c.bytes), c.text) << c.bytes;
}

TEST(DecodeEntry, FieldsAtTheirOffsetsLittleEndian)
{
    // Each byte is its offset plus 0x40, so a wrong value tells where it was read. The index
    // 0x4D4C is byte 12 (0x4C) as the low half and byte 13 (0x4D) as the high half.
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
    // update_crc needs 16 zero bits after the message to push its last two bytes through; without
    // them the result is not the XMODEM value.
    crc = update_crc(0, crc);
    return update_crc(0, crc);
}

TEST(Crc, CheckValueOfXmodem)
{
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(augmented_crc(digits, sizeof digits), 0x31C3);
    EXPECT_EQ(crc16_xmodem(digits, sizeof digits), 0x31C3);
}

// The tables against the bit-by-bit CRC, over random bytes of every length
// up to a few steps, and whole directories.
TEST(Crc, TablesEqualBitwiseOverRandomBytes)
{
    // The fixed seed makes a failing length fail again on the next run.
    std::mt19937 random(1984);
    std::vector<uint8_t> bytes(directory_buffer_size);
    std::vector<size_t> lengths;
    for (size_t length = 0; length <= 80; ++length)
        lengths.push_back(length);
    for (size_t length : {128u, 1001u, 4096u, 8176u, 8192u})
        lengths.push_back(length);
    for (size_t length : lengths) {
        for (int round = 0; round < 4; ++round) {
            // The whole buffer is refilled, so bytes past the length are random too and reading
            // one would spoil the CRC.
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(random());
            uint16_t expected = augmented_crc(bytes.data(), length);
            EXPECT_EQ(crc16_xmodem(bytes.data(), length), expected) << length;
        }
    }
}

// After a load, with or without a warning, entry 0's crc in the buffer is
// the one of the file: it is zeroed only while the CRC is taken.
TEST(ReadDirectory, EntryZerosCrcIsLeftAsInTheFile)
{
    LibraryDirectory directory{};
    library_directory = &directory;
    TestEntry member;
    member.name = "A";
    member.length = 1;
    std::string right = directory_bytes({directory_entry_of(1), member}, 1, true);
    std::string wrong = right;
    // XOR with a nonzero value changes both bytes for certain, so the stored CRC is wrong whatever
    // it was.
    wrong[16] = static_cast<char>(wrong[16] ^ 0x5A);
    wrong[17] = static_cast<char>(wrong[17] ^ 0xA5);
    for (const std::string& bytes : {right, wrong}) {
        fake_set_library(bytes);
        // The result is 1 for both libraries: a wrong CRC does not make the load fail.
        ASSERT_EQ(read_directory("X.LBR", "X.LBR"), 1);
        file_close(library_file);
        EXPECT_EQ(directory.bytes[16], static_cast<uint8_t>(bytes[16]));
        EXPECT_EQ(directory.bytes[17], static_cast<uint8_t>(bytes[17]));
        EXPECT_EQ(std::memcmp(directory.bytes, bytes.data(), 128), 0);
    }
    // The warning's text is drained and the pointer cleared, since the directory it points to ends
    // with this test.
    fake_set_library("");
    fake_take_output();
    library_directory = nullptr;
}

// A library that cannot be opened or read for a cause other than its
// absence names the cause on standard error; a missing one says nothing
// there. Standard output is the same either way.
TEST(ReadDirectory, AFailedOpenOrReadNamesItsCause)
{
    LibraryDirectory directory{};
    library_directory = &directory;
    std::string library = directory_bytes({directory_entry_of(1)}, 1, true);
    struct Case {
        std::string bytes;
        int open_error;
        int read_error;
        int result;
        std::string errors;
    } cases[] = {
        {library, 0, 0, 1, ""},
        {"", 0, 0, -1, ""},
        {library, EACCES, 0, -1, "vokt: cannot read X.LBR: Permission denied\n"},
        {library, 0, EIO, -1, "vokt: cannot read X.LBR: Input/output error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errors);
        fake_set_library(c.bytes);
        fake_fail_opens(c.open_error);
        fake_fail_reads(c.read_error);
        fake_take_errors();
        EXPECT_EQ(read_directory("X.LBR", "x.lbr"), c.result);
        EXPECT_EQ(fake_take_output(), "");
        EXPECT_EQ(fake_take_errors(), c.errors);
        if (library_file != no_file)
            file_close(library_file);
        library_file = no_file;
    }
    fake_fail_opens(0);
    fake_fail_reads(0);
    fake_set_library("");
    library_directory = nullptr;
}


// Entries 0 to 255 lie in the buffer; entry 256 breaks the precondition.
TEST(EntryAtDeathTest, OnlyEntriesOfTheBuffer)
{
    static LibraryDirectory directory{};
    directory.bytes[(max_entries - 1) * entry_size + entry_length] = 7;
    EXPECT_EQ(entry_at(directory, max_entries - 1).length, 7);
#ifdef NDEBUG
    GTEST_SKIP() << "built without asserts";
#endif
    volatile size_t past = max_entries;
    EXPECT_DEATH(entry_at(directory, past), "i < max_entries");
}
} // namespace
