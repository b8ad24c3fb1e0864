// The real program loading libraries: sizes, CRCs, short and long files.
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
    std::string nul_name = entry_zero(1);
    nul_name[5] = '\0';
    std::string letter_in_type = entry_zero(1);
    letter_in_type[9] = 'L';
    std::string nul_in_type = entry_zero(1);
    nul_in_type[11] = '\0';
    // The bytes on either side of the blank, and the blank with its top bit.
    auto name_byte = [](char byte) {
        std::string entry = entry_zero(1);
        entry[3] = byte;
        return entry + std::string(96, '\0');
    };
    const LoadCase cases[] = {
        {"empty file", "", ""},
        {"31 bytes", entry_zero(1).substr(0, 31), ""},
        {"length 65", entry_zero(65) + std::string(65 * 128, '\0'),
         "Directory error: %s is bad or not an LBR file\n"},
        {"length 512", entry_zero(512), "Directory error: %s is bad or not an LBR file\n"},
        {"length 513", entry_zero(513), "Directory error: %s is bad or not an LBR file\n"},
        {"length 65535", entry_zero(65535), "Directory error: %s is bad or not an LBR file\n"},
        // The first lengths whose count of entries 16 bits cannot hold:
        // 65,536 entries would be 0, 65,540 would be 4.
        {"length 16384", entry_zero(16384) + std::string(127 * 128, '\0'),
         "Directory error: %s is bad or not an LBR file\n"},
        {"length 16385", entry_zero(16385) + std::string(127 * 128, '\0'),
         "Directory error: %s is bad or not an LBR file\n"},
        {"length 65535 and bad entry", entry_zero(65535, 0xFE),
         "Directory error: %s is bad or not an LBR file\n"},
        {"status deleted", entry_zero(1, 0xFE) + std::string(96, '\0'), "%s is not a Library.\n"},
        {"status empty", entry_zero(1, 0xFF) + std::string(96, '\0'), "%s is not a Library.\n"},
        {"status 0x01", entry_zero(1, 0x01) + std::string(96, '\0'), "%s is not a Library.\n"},
        {"status 0xFD", entry_zero(1, 0xFD) + std::string(96, '\0'), "%s is not a Library.\n"},
        {"0x1F in name", name_byte('\x1F'), "%s is not a Library.\n"},
        {"0x21 in name", name_byte('\x21'), "%s is not a Library.\n"},
        {"0xA0 in name", name_byte('\xA0'), "%s is not a Library.\n"},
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
        {"length 1 in 127 bytes", entry_zero(1) + std::string(95, '\0'), "Directory error: is %s an LBR file?\n"},
        {"length 64 in a byte less", entry_zero(64) + std::string(64 * 128 - 33, '\xFF'),
         "Directory error: is %s an LBR file?\n"},
        {"length 8 in 7 sectors", entry_zero(8) + std::string(6 * 128 + 96, '\xFF'),
         "Directory error: is %s an LBR file?\n"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_file(dir / "GOOD.LBR", small_library());
        write_file(dir / "BAD.LBR", c.file);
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
    entries.resize(255, empty);
    TestEntry last;
    last.name = "LAST";
    last.index = 64;
    last.length = 1;
    entries.push_back(last);
    write_library(dir / "BIG.LBR", directory_bytes(entries, 64, true));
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
    write_library(dir / "ONE.LBR", directory_bytes({directory_entry_of(1)}, 1, false));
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
    library[16] ^= 1;
    write_library(dir / "EIGHT.LBR", library);
    RunResult result = vokt(dir, {"eight"});
    EXPECT_EQ(result.out.substr(0, 67),
              "Warning: Directory CRC error.\a\nDirectory seems to have 32 entries.\n");
    EXPECT_EQ(result.status, 0);
}

TEST(Loading, NoRecordedCrcMeansNoCheck)
{
    TempDir dir;
    std::string library = directory_bytes({directory_entry_of(1)}, 1, false);
    library[100] = 'Z';  // damage an empty entry; no CRC is recorded
    write_library(dir / "ONE.LBR", library);
    RunResult result = vokt(dir, {"one"});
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
    write_library(dir / "CTRL.LBR", directory_bytes({directory_entry_of(1), member}, 1, true));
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

namespace {

// A library of one sector whose member, at sector 1, is `length` sectors
// long less `pad` bytes, with `status`; the file cut or padded to `size`.
std::string member_library(uint8_t status, uint16_t length, uint8_t pad, size_t size, uint16_t index = 1)
{
    TestEntry member;
    member.status = status;
    member.name = "PART";
    member.index = index;
    member.length = length;
    member.pad_count = pad;
    std::string bytes = directory_bytes({directory_entry_of(1), member}, 1, true);
    bytes.resize(size, '\x1A');
    return bytes;
}

std::string cut_short(const std::string& name, size_t need, size_t holds)
{
    return "vokt: " + name + " is shorter than its directory says: its members need " + std::to_string(need)
           + " bytes, the file holds " + std::to_string(holds) + "\n";
}

} // namespace

// A library whose active members end past its last byte is listed as it
// stands, and told on standard error, a warning that leaves the status as
// it is: a member's end is (index + length) * 128 less its pad count, and
// a member that holds no byte (of length 0, or a pad count past its
// sectors) needs none; nor does a deleted one.
TEST(Loading, ALibraryCutShortIsTold)
{
    struct Case {
        const char* row;
        uint8_t status;
        uint16_t length;
        uint8_t pad;
        size_t size;
        size_t need;  // 0: no line
        uint16_t index = 1;
    } cases[] = {
        {"one byte short", 0x00, 2, 0, 383, 384},
        {"one byte short, with a pad count", 0x00, 2, 100, 283, 284},
        {"exactly whole", 0x00, 2, 0, 384, 0},
        {"whole with a pad count", 0x00, 2, 100, 284, 0},
        {"the directory only", 0x00, 1, 0, 128, 256},
        {"a deleted member past the end", 0xFE, 2, 0, 128, 0},
        {"a member of length 0", 0x00, 0, 0, 128, 0},
        {"a pad count past its member", 0x00, 1, 200, 128, 0},
        {"a pad count as long as its member", 0x00, 1, 128, 128, 0},
        {"a pad count a byte short of its member", 0x00, 1, 127, 128, 129},
        // Members that hold no byte, far past the end: they need nothing.
        {"a member of length 0 at sector 5", 0x00, 0, 0, 128, 0, 5},
        {"a pad count as long as its member, at sector 5", 0x00, 1, 128, 128, 0, 5},
        // Lengths past 16 bits of bytes, and past 15 bits of sectors.
        {"a member of 256 sectors", 0x00, 256, 0, 128, 257 * 128},
        {"a member of 32,768 sectors", 0x00, 32768, 0, 128, 32769 * 128},
        {"a file past 64 KB, a byte short", 0x00, 1000, 0, 1001 * 128 - 1, 1001 * 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        TempDir dir;
        write_file(dir / "CUT.LBR", member_library(c.status, c.length, c.pad, c.size, c.index));
        RunResult whole = vokt(dir, {"cut"});
        write_file(dir / "CUT.LBR", member_library(c.status, c.length, c.pad, 128 * (c.index + c.length), c.index));
        expect_run(whole, vokt(dir, {"cut"}).out, 0, c.need == 0 ? "" : cut_short("CUT.LBR", c.need, c.size));
    }
}

// On a terminal, the name's control bytes show as '?', as in every line
// of standard error; standard output, where the listings go, is flushed
// before it.
TEST(Loading, ALibraryCutShortOnATerminal)
{
    TempDir dir;
    const std::string name = "\x1B[2J";
    write_file(dir / (name + ".LBR"), member_library(0x00, 2, 0, 200));
    std::string command = vokt_shell_command({name});
    RunResult shown = run_on_terminal({"/bin/sh", "-c", command + " 2>&1 >/dev/null"}, dir.path);
    expect_run(shown, crlf(cut_short("?[2J.LBR", 384, 200)), 0);
    RunResult both = run_program({"/bin/sh", "-c", command + " 2>&1"}, dir.path);
    std::string listing = both.out.substr(0, both.out.size() - cut_short(name + ".LBR", 384, 200).size());
    EXPECT_EQ(both.out, listing + cut_short(name + ".LBR", 384, 200));
    EXPECT_NE(listing.find("Library: " + name + ".LBR"), std::string::npos);
}
