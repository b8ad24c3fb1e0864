/*
 * Checks how the program reads a library's directory: which files it refuses and with what
 * message, which sizes it accepts, and when it warns about the CRC. Files are built from whole
 * directories or from a single raw entry, damaged byte by byte where needed, and the program runs
 * on them in a temporary folder. A refused library ends the run with status 1 after the listings
 * before it, while a CRC mismatch only puts a warning before the listing and leaves the status at
 * 0.
 */
#include "e2e.h"

namespace {

// One refused file: a label for the test trace, the complete contents of the file, and the message
// expected for it, which is empty where only the general load error appears.
struct LoadCase {
    const char* what;
    std::string file;
    std::string message;  // before the loop's line; %s is the name
};

// Replaces the first %s only. A text without one, such as the empty message, comes back unchanged.
std::string with_name(std::string text, const std::string& name)
{
    size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

// Gives the 32 bytes of a directory's first entry, valid with the default arguments if sectors is
// from 1 to 64. Another 96 bytes complete its sector of 128.
std::string entry_zero(uint16_t sectors, uint8_t status = 0, const std::string& name = "",
                       uint16_t index = 0)
{
    TestEntry entry = directory_entry_of(sectors);
    entry.status = status;
    entry.name = name;
    entry.index = index;
    return entry_bytes(entry);
}

TEST(Loading, EveryFailureHasItsMessageAndStopsTheRun)
{
    // In an entry, byte 0 is the status, bytes 1 to 8 are the name and 9 to 11 the type. Entry
    // zero must have blanks in both, and a NUL does not pass for one.
    std::string nul_name = entry_zero(1);
    nul_name[5] = '\0';
    std::string letter_in_type = entry_zero(1);
    letter_in_type[9] = 'L';
    std::string nul_in_type = entry_zero(1);
    nul_in_type[11] = '\0';
    // The doubly wrong cases fix the order of the checks: a length over 64 is reported before a
    // bad entry, a bad entry before a length of 0. Lengths 512 and 513 are there because their
    // byte counts, 65536 and 65664, would wrap to 0 and 128 in 16 bits.
    const LoadCase cases[] = {
        {"empty file", "", ""},
        {"31 bytes", entry_zero(1).substr(0, 31), ""},
        {"length 65", entry_zero(65) + std::string(65 * 128, '\0'),
         "Directory error: %s is bad or not an LBR file\n"},
        {"length 512", entry_zero(512), "Directory error: %s is bad or not an LBR file\n"},
        {"length 513", entry_zero(513), "Directory error: %s is bad or not an LBR file\n"},
        {"length 65535", entry_zero(65535), "Directory error: %s is bad or not an LBR file\n"},
        {"length 65535 and bad entry", entry_zero(65535, 0xFE),
         "Directory error: %s is bad or not an LBR file\n"},
        {"status deleted", entry_zero(1, 0xFE) + std::string(96, '\0'), "%s is not a Library.\n"},
        {"status empty", entry_zero(1, 0xFF) + std::string(96, '\0'), "%s is not a Library.\n"},
        {"letter in name", entry_zero(1, 0, "X") + std::string(96, '\0'), "%s is not a Library.\n"},
        {"NUL in name", nul_name + std::string(96, '\0'), "%s is not a Library.\n"},
        {"letter in type", letter_in_type + std::string(96, '\0'), "%s is not a Library.\n"},
        {"NUL in type", nul_in_type + std::string(96, '\0'), "%s is not a Library.\n"},
        {"index 1", entry_zero(1, 0, "", 1) + std::string(96, '\0'), "%s is not a Library.\n"},
        // Both bytes of the index count: 256 has a low byte of 0.
        {"index 256", entry_zero(1, 0, "", 256) + std::string(96, '\0'), "%s is not a Library.\n"},
        {"length 0", entry_zero(0) + std::string(96, '\0'), "Directory error: is %s an LBR file?\n"},
        {"length 0 and bad entry", entry_zero(0, 0x01), "%s is not a Library.\n"},
        {"length 1 in 100 bytes", entry_zero(1) + std::string(68, '\0'),
         "Directory error: is %s an LBR file?\n"},
        {"length 1 in 32 bytes", entry_zero(1), "Directory error: is %s an LBR file?\n"},
        {"length 8 in 7 sectors", entry_zero(8) + std::string(6 * 128 + 96, '\xFF'),
         "Directory error: is %s an LBR file?\n"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_file(dir / "GOOD.LBR", small_library());
        write_file(dir / "BAD.LBR", c.file);
        // The good library on either side shows that the listing before the failure is kept and
        // that the name after it is no longer reached.
        RunResult result = vokt(dir, {"good", "bad", "good"});
        expect_run(result, small_listing("GOOD.LBR") + with_name(c.message, "BAD.LBR") + load_error("BAD.LBR"),
                   1);
    }
}

// 256 entries, the last a member, with the CRC recorded over all of them.
TEST(Loading, LargestDirectoryLoads)
{
    TempDir dir;
    std::vector<TestEntry> entries = {directory_entry_of(64)};
    TestEntry empty;
    empty.status = 0xFF;
    // Fills slots 1 to 254 with empty entries, so that the member added below lands in the 256th
    // and last slot of the 64 sectors.
    entries.resize(255, empty);
    TestEntry last;
    last.name = "LAST";
    last.index = 64;
    last.length = 1;
    entries.push_back(last);
    write_file(dir / "BIG.LBR", directory_bytes(entries, 64, true));
    expect_run(vokt(dir, {"big"}),
               "\nLibrary: BIG.LBR"
               "\nName      Sectors  Name      Sectors  Name      Sectors  Name      Sectors  \n\n"
               "directory      64  LAST            1  \n"
               "\n"
               "   8320 bytes used;    2 active entries;     0 deleted;   254 empty.\n",
               0);
}

TEST(Loading, SmallestDirectoryIsOneSector)
{
    TempDir dir;
    // No CRC is recorded here, and no warning is expected. The directory lists itself as the one
    // active entry, with the other 3 slots empty.
    write_file(dir / "ONE.LBR", directory_bytes({directory_entry_of(1)}, 1, false));
    expect_run(vokt(dir, {"one"}),
               "\nLibrary: ONE.LBR"
               "\nName      Sectors  Name      Sectors  Name      Sectors  Name      Sectors  \n\n"
               "directory       1  \n"
               "\n"
               "    128 bytes used;    1 active entries;     0 deleted;     3 empty.\n",
               0);
}

TEST(Loading, CrcMismatchWarnsAndTheRunGoesOn)
{
    TempDir dir;
    std::string library = small_library();
    library[34] = 'J';  // HELLO becomes HJLLO after the CRC was recorded
    write_file(dir / "BAD.LBR", library);
    write_file(dir / "GOOD.LBR", small_library());
    std::string listing = small_listing("BAD.LBR");
    // The damaged name is listed as it stands in the file. The replacement relies on HELLO
    // occurring in the listing; otherwise replace would throw.
    listing.replace(listing.find("HELLO"), 5, "HJLLO");
    expect_run(vokt(dir, {"bad", "good"}),
               "Warning: Directory CRC error.\a\nDirectory seems to have 4 entries.\n" + listing +
                   small_listing("GOOD.LBR"),
               0);
}

TEST(Loading, CrcCountsTheEntriesInPlainDecimal)
{
    TempDir dir;
    std::string library = directory_bytes({directory_entry_of(8)}, 8, true);
    // One flipped bit in entry zero is enough for a mismatch. The count in the warning comes from
    // the size, 8 sectors of 4 entries.
    library[16] ^= 1;
    write_file(dir / "EIGHT.LBR", library);
    RunResult result = vokt(dir, {"eight"});
    // The two lines of the warning are 31 and 36 bytes long, the bell included, which makes 67.
    EXPECT_EQ(result.out.substr(0, 67),
              "Warning: Directory CRC error.\a\nDirectory seems to have 32 entries.\n");
    EXPECT_EQ(result.status, 0);
}

TEST(Loading, NoRecordedCrcMeansNoCheck)
{
    TempDir dir;
    std::string library = directory_bytes({directory_entry_of(1)}, 1, false);
    // Byte 100 lies in the fourth entry, which starts at 96.
    library[100] = 'Z';  // damage an empty entry; no CRC is recorded
    write_file(dir / "ONE.LBR", library);
    RunResult result = vokt(dir, {"one"});
    // Since the output begins with the listing's header, no warning can have come before it.
    EXPECT_EQ(result.out.substr(0, 17), "\nLibrary: ONE.LBR");
    EXPECT_EQ(result.status, 0);
}

TEST(Loading, LineEndAndEofBytesInTheDirectoryAreData)
{
    TempDir dir;
    TestEntry member;
    member.name = "A\x0D\x0A\x1A";
    member.type = "\x1A";
    member.index = 1;
    member.length = 1;
    // The CRC is recorded over these bytes, so a line end converted or a read cut short at 0x1A
    // would show up as a warning.
    write_file(dir / "CTRL.LBR", directory_bytes({directory_entry_of(1), member}, 1, true));
    RunResult result = vokt(dir, {"ctrl"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.find("Warning"), std::string::npos);
    EXPECT_NE(result.out.find("A\x0D\x0A\x1A.\x1A"), std::string::npos);
}

TEST(Loading, ThreeNamesOfWhichTheSecondFails)
{
    TempDir dir;
    write_file(dir / "ONE.LBR", small_library());
    // A name in entry zero is enough to have the file refused, though its length and size are
    // right.
    TestEntry junk = directory_entry_of(1);
    junk.name = "JUNK";
    write_file(dir / "TWO.LBR", directory_bytes({junk}, 1, false));
    write_file(dir / "THREE.LBR", small_library());
    expect_run(vokt(dir, {"one", "two", "three"}),
               small_listing("ONE.LBR") + "TWO.LBR is not a Library.\n" + load_error("TWO.LBR"), 1);
}

} // namespace
