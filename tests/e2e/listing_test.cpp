// The real program's listings, whole and byte for byte.
#include <fstream>
#include <iterator>

#include "e2e.h"

namespace {

// Day numbers of the dates used below.
constexpr uint16_t march_15_1985 = 2631;
// Day 1 is January 1, 1978, so this is 2,557 days for 1978 to 1984, 365 for 1985, and the 183rd
// day of 1986.
constexpr uint16_t july_2_1986 = 3105;
// A date whose year no longer fits two digits: the listing prints the year counted from 1900, so
// this day comes out as 01/01/100, one column wider than the others.
constexpr uint16_t january_1_2000 = 8036;

// Index and length count sectors of 128 bytes, and pad_count is the number of bytes of the last
// sector not in use: 10 sectors with a pad count of 57 list as 1,223 bytes. Status, dates and
// times keep their defaults, which list as an active member with no stamps; a test that needs
// others sets them afterwards.
TestEntry member(const std::string& name, const std::string& type, uint16_t index, uint16_t length,
                 uint8_t pad_count = 0)
{
    TestEntry entry;
    entry.name = name;
    entry.type = type;
    entry.index = index;
    entry.length = length;
    entry.pad_count = pad_count;
    return entry;
}

// Status 0xFE marks a deleted entry. It gets no line or cell of its own, but its sectors go into
// the bytes unused and it adds one to the deleted count.
TestEntry deleted_member(uint16_t length)
{
    TestEntry entry = member("OLD", "BAK", 0, length);
    entry.status = 0xFE;
    return entry;
}

// `sectors` is the size of the directory and has to agree with the length in entry zero. A sector
// has room for four entries, and the slots that `entries` leaves over are counted as empty: 5
// entries in 4 sectors leave 11. The CRC is recorded, so a listing here begins without a warning.
// The lower-case word "test" finds TEST.LBR.
RunResult list_one(const std::vector<TestEntry>& entries, uint16_t sectors)
{
    TempDir dir;
    write_library(dir / "TEST.LBR", directory_bytes(entries, sectors, true));
    return vokt(dir, {"test"});
}

// There is no line end here because in the full form each line brings its own in front. Rows added
// to it therefore begin with "\n".
const std::string full_header =
    "\nLibrary: TEST.LBR"
    "\nFilename       Bytes  Sectors  Index   --- Created ---    --- Updated ---";
// Unlike the full header, this one ends its line and adds a blank one, since cells are written
// with their line end behind them.
const std::string brief_header =
    "\nLibrary: TEST.LBR"
    "\nName      Sectors  Name      Sectors  Name      Sectors  Name      Sectors  \n\n";
// Stands for an absent creation stamp when an update stamp follows: two blanks of separation and
// the 17 columns of "03/15/85 10:15:30".
const std::string no_stamp(19, ' ');

// Spelled out without the shared header strings, so that the whole layout can be read in one
// place. The total is the sum of the column, 512 + 1223 + 10880 + 284 = 12899, and the deleted 20
// sectors make the 2560 bytes unused.
TEST(FullListing, WorkedExample)
{
    // The second argument is the update date; a date in entry zero is what selects the full form.
    TestEntry directory = directory_entry_of(4, july_2_1986);
    directory.create_date = march_15_1985;
    directory.create_time = packed_time(10, 15, 30);
    directory.update_time = packed_time(17, 42, 8);
    TestEntry readme = member("README", "TXT", 4, 10, 57);
    readme.create_date = march_15_1985;
    readme.create_time = packed_time(10, 15, 30);
    readme.update_date = july_2_1986;
    readme.update_time = packed_time(17, 40, 0);
    TestEntry prog = member("PROG", "COM", 34, 85);
    prog.update_date = july_2_1986;
    prog.update_time = packed_time(17, 41, 56);
    TestEntry data = member("DATA", "", 119, 3, 100);

    expect_run(list_one({directory, readme, deleted_member(20), prog, data}, 4),
               "\n"
               "Library: TEST.LBR\n"
               "Filename       Bytes  Sectors  Index   --- Created ---    --- Updated ---\n"
               "directory        512        4      0  03/15/85 10:15:30  07/02/86 17:42:08\n"
               "README.TXT      1223       10      4  03/15/85 10:15:30  07/02/86 17:40:00\n"
               "PROG.COM       10880       85     34                     07/02/86 17:41:56\n"
               "DATA             284        3    119\n"
               "(  2560 bytes unused)\n"
               "  12899 bytes used;    4 active entries;     1 deleted;    11 empty.\n",
               0);
}

// The eight slots of two sectors are all taken: six active, one deleted, and HIDDEN, whose status
// puts it in none of the three counts. The deleted member has no sectors, so a blank line stands
// where the bytes unused would be.
TEST(FullListing, StampColumnsSizesAndCounts)
{
    TestEntry directory = directory_entry_of(2, january_1_2000);
    directory.pad_count = 6;  // neither in the line nor in the total
    TestEntry created_2000 = member("NEW", "TXT", 4, 1);
    created_2000.create_date = january_1_2000;
    created_2000.create_time = packed_time(12, 0, 0);
    TestEntry created_only = member("OLD", "TXT", 5, 2, 28);
    // The lowest day that counts as a date; 0 means none. With no time set the stamp shows
    // 00:00:00, and with no update date the line ends after it.
    created_only.create_date = 1;
    TestEntry no_dates = member("NODATE", "", 7, 1);
    // Times without dates: the date alone decides whether a stamp is shown, so both columns stay
    // off this line.
    no_dates.create_time = packed_time(1, 2, 4);
    no_dates.update_time = packed_time(3, 4, 6);
    TestEntry odd_status = member("HIDDEN", "", 8, 9);
    odd_status.status = 0x01;
    // More sectors than a signed 16-bit number can hold; read as signed, the count and the
    // 5,120,000 bytes would come out negative.
    TestEntry huge = member("HUGE", "DAT", 8, 40000);
    // Taking the pad count from no sectors would give -5 bytes; the line has to show 0 and the
    // total must not shrink.
    TestEntry overpadded = member("ZERO", "DAT", 9, 0, 5);

    expect_run(list_one({directory, created_2000, created_only, no_dates, odd_status, huge, overpadded,
                         deleted_member(0)},
                        2),
               full_header +
                   "\ndirectory        256        2      0" + no_stamp + "  01/01/100 00:00:00"
                   "\nNEW.TXT          128        1      4  01/01/100 12:00:00"
                   "\nOLD.TXT          228        2      5  01/01/78 00:00:00"
                   "\nNODATE           128        1      7"
                   "\nHUGE.DAT     5120000    40000      8"
                   "\nZERO.DAT           0        0      9"
                   "\n"
                   "\n5120740 bytes used;    6 active entries;     1 deleted;     0 empty.\n",
               0);
}

// The bytes used are the sum of the Bytes column: the directory counts as
// its line shows it, whatever its own pad byte holds.
TEST(FullListing, BytesUsedAreTheSumOfTheBytesColumn)
{
    // 127 would leave one byte of the directory's sector and 255 is more than the sector holds.
    // The total stays 128 + 156 = 284 for each.
    for (uint8_t pad : {1, 127, 255}) {
        SCOPED_TRACE(pad);
        TestEntry directory = directory_entry_of(1, 1);
        directory.pad_count = pad;
        expect_run(list_one({directory, member("A", "", 1, 2, 100)}, 1),
                   full_header +
                       "\ndirectory        128        1      0" + no_stamp + "  01/01/78 00:00:00"
                       "\nA                156        2      1"
                       "\n"
                       "\n    284 bytes used;    2 active entries;     0 deleted;     2 empty.\n",
                   0);
    }
}

// The pad count of 99 is not taken off: 600 * 128 = 76800, not 76701. The last member has neither
// name nor type, and shows as a blank column without a dot.
TEST(FullListing, DeletedMembersCountInWholeSectors)
{
    TestEntry directory = directory_entry_of(1, 1);
    TestEntry gone = deleted_member(600);
    gone.pad_count = 99;
    expect_run(list_one({directory, gone, member("", "", 3, 1)}, 1),
               full_header +
                   "\ndirectory        128        1      0" + no_stamp + "  01/01/78 00:00:00"
                   "\n                 128        1      3"
                   "\n( 76800 bytes unused)"
                   "\n    256 bytes used;    2 active entries;     1 deleted;     1 empty.\n",
               0);
}

TEST(BriefListing, WorkedExample)
{
    // The deleted entry sits between two active ones and leaves no gap among the cells. The active
    // sectors, 4 + 10 + 85 + 1234 + 3 = 1336, make 171008 bytes.
    expect_run(list_one({directory_entry_of(4), member("README", "TXT", 4, 10), member("PROG", "COM", 14, 85),
                         deleted_member(20), member("PROG", "DOC", 119, 1234), member("DATA", "", 1353, 3)},
                        4),
               "\n"
               "Library: TEST.LBR\n"
               "Name      Sectors  Name      Sectors  Name      Sectors  Name      Sectors  \n"
               "\n"
               "directory       4  README.TXT     10  PROG.COM       85  PROG.DOC     1234  \n"
               "DATA            3  \n"
               "(  2560 bytes unused)\n"
               " 171008 bytes used;    5 active entries;     1 deleted;    10 empty.\n",
               0);
}

// Five to eight cells, the directory being the first. The case of eight matters most: a line that
// is already full must not get a second line end before the blank line.
TEST(BriefListing, LastLineOfOneToFourCells)
{
    const std::string first_line =
        "directory       2  M1              1  M2              1  M3              1  \n";
    // Indexed by members - 4, so the order must follow the loop below. Bytes used are (2 +
    // members) * 128, from 768 to 1152.
    const std::string last_lines[] = {
        "M4              1  \n"
        "\n"
        "    768 bytes used;    5 active entries;     0 deleted;     3 empty.\n",
        "M4              1  M5              1  \n"
        "\n"
        "    896 bytes used;    6 active entries;     0 deleted;     2 empty.\n",
        "M4              1  M5              1  M6              1  \n"
        "\n"
        "   1024 bytes used;    7 active entries;     0 deleted;     1 empty.\n",
        "M4              1  M5              1  M6              1  M7              1  \n"
        "\n"
        "   1152 bytes used;    8 active entries;     0 deleted;     0 empty.\n",
    };
    for (int members = 4; members <= 7; ++members) {
        SCOPED_TRACE(members);
        std::vector<TestEntry> entries = {directory_entry_of(2)};
        // The directory fills sectors 0 and 1, so M1 starts at sector 2 and each member follows
        // the one before.
        for (int i = 1; i <= members; ++i)
            entries.push_back(member("M" + std::to_string(i), "", static_cast<uint16_t>(i + 1), 1));
        expect_run(list_one(entries, 2), brief_header + first_line + last_lines[members - 4], 0);
    }
}

// Every fourth cell ends its line, the eighth as the fourth.
TEST(BriefListing, ThreeLinesOfCells)
{
    std::vector<TestEntry> entries = {directory_entry_of(3)};
    for (int i = 1; i <= 8; ++i)
        entries.push_back(member("M" + std::to_string(i), "", static_cast<uint16_t>(i + 2), 1));
    expect_run(list_one(entries, 3),
               brief_header +
                   "directory       3  M1              1  M2              1  M3              1  \n"
                   "M4              1  M5              1  M6              1  M7              1  \n"
                   "M8              1  \n"
                   "\n"
                   "   1408 bytes used;    9 active entries;     0 deleted;     3 empty.\n",
               0);
}

TEST(BriefListing, UnsignedSectorsOddStatusAndZeroSizedDeletions)
{
    TestEntry odd_status = member("HIDDEN", "", 8, 9);
    odd_status.status = 0x01;
    // The brief total counts whole sectors and leaves the pad count out: 1 + 2 sectors are 384
    // bytes, where the full form would give 284.
    TestEntry padded = member("PAD", "", 5, 2, 100);
    expect_run(list_one({directory_entry_of(1), member("HUGE", "DAT", 1, 40000), odd_status, deleted_member(0)}, 1),
               brief_header +
                   "directory       1  HUGE.DAT     40000  \n"
                   "\n"
                   "5120128 bytes used;    2 active entries;     1 deleted;     0 empty.\n",
               0);
    // 0xFD, beside the deleted mark, is no status either.
    TestEntry below_deleted = member("FD", "", 9, 3);
    below_deleted.status = 0xFD;
    expect_run(list_one({directory_entry_of(1), padded, below_deleted}, 1),
               brief_header +
                   "directory       1  PAD             2  \n"
                   "\n"
                   "    384 bytes used;    2 active entries;     0 deleted;     1 empty.\n",
               0);
}

// Each number's field at its width and one past it: the wider number
// widens its field and moves the rest of its line.
TEST(Listing, FieldsAtTheirWidthAndOnePast)
{
    // A brief cell's sectors, 4 columns.
    expect_run(list_one({directory_entry_of(1), member("A", "", 1, 9999), member("B", "", 2, 10000)}, 1),
               brief_header +
                   "directory       1  A            9999  B            10000  \n"
                   "\n"
                   "2560000 bytes used;    3 active entries;     0 deleted;     1 empty.\n",
               0);
    // The bytes unused, 6 columns: 7,812 sectors and 7,813.
    const std::string directory_line = "\ndirectory        128        1      0" + no_stamp + "  01/01/78 00:00:00";
    // 7812 * 128 = 999936 is the last product of six digits; one sector more gives 1000064.
    for (auto [sectors, unused] : {std::pair<uint16_t, const char*>{7812, "(999936 bytes unused)"},
                                   {7813, "(1000064 bytes unused)"}}) {
        SCOPED_TRACE(sectors);
        expect_run(list_one({directory_entry_of(1, 1), deleted_member(sectors)}, 1),
                   full_header + directory_line + "\n" + unused +
                       "\n    128 bytes used;    1 active entries;     1 deleted;     2 empty.\n",
                   0);
    }
    // The bytes used, 7 columns: 9,999,999 and 10,000,000, a member's pad
    // byte between them.
    for (auto [pad, used] : {std::pair<uint8_t, const char*>{1, "9999999"}, {0, "10000000"}}) {
        SCOPED_TRACE(used);
        // Entry zero is dated because only the full form takes pad counts off, and a single byte
        // is needed here: 128 + 8388480 + 1611392 is exactly 10000000, and a pad of 1 makes it
        // 9999999. B's index lies inside A, and is listed as it stands.
        expect_run(list_one({directory_entry_of(1, 1), member("A", "", 1, 65535), member("B", "", 2, 12589, pad)}, 1),
                   full_header + directory_line +
                       "\nA            8388480    65535      1"
                       "\nB            " + std::to_string(1611392 - pad) + "    12589      2"
                       "\n"
                       "\n" + used + " bytes used;    3 active entries;     0 deleted;     1 empty.\n",
                   0);
    }
}

// The counts at their largest: a directory of 64 sectors, 256 entries,
// whose 255 members are all active, all deleted or all empty. The active
// count reaches 256, past 8 bits; the others 255.
TEST(Listing, CountsAtTheirLargest)
{
    // Each text is only the end of the output. The bytes are (64 + 255) * 128 = 40832 with active
    // members, and 64 * 128 = 8192 when the directory alone is in use.
    struct Case {
        uint8_t status;
        const char* totals;
    } cases[] = {
        {0x00, "  40832 bytes used;  256 active entries;     0 deleted;     0 empty.\n"},
        {0xFE, "   8192 bytes used;    1 active entries;   255 deleted;     0 empty.\n"},
        {0xFF, "\n   8192 bytes used;    1 active entries;     0 deleted;   255 empty.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        std::vector<TestEntry> entries = {directory_entry_of(64)};
        // The counter needs 16 bits: one of 8 bits could not reach 256 and the loop would not end.
        for (uint16_t i = 1; i < 256; ++i) {
            TestEntry entry = member("M" + std::to_string(i), "", static_cast<uint16_t>(63 + i), 1);
            entry.status = c.status;
            entries.push_back(entry);
        }
        RunResult result = list_one(entries, 64);
        EXPECT_EQ(result.status, 0);
        // Without this check a shorter output would make the subtraction below wrap around, and
        // substr would throw instead of the test failing plainly.
        ASSERT_GE(result.out.size(), std::string(c.totals).size());
        EXPECT_EQ(result.out.substr(result.out.size() - std::string(c.totals).size()), c.totals);
    }
}

// A member of no sectors holds no bytes, whatever its pad count says, in
// either listing.
TEST(Listing, MembersOfNoSectors)
{
    // The pad count of 5 has nothing to be taken from; the update date is there to show that an
    // empty member still gets its stamp.
    TestEntry dated = member("NONE", "DAT", 1, 0, 5);
    dated.update_date = march_15_1985;
    expect_run(list_one({directory_entry_of(1, march_15_1985), dated, member("ZERO", "", 1, 0)}, 1),
               full_header +
                   "\ndirectory        128        1      0" + no_stamp + "  03/15/85 00:00:00"
                   "\nNONE.DAT           0        0      1" + no_stamp + "  03/15/85 00:00:00"
                   "\nZERO               0        0      1"
                   "\n\n    128 bytes used;    3 active entries;     0 deleted;     1 empty.\n",
               0);
    expect_run(list_one({directory_entry_of(1), member("NONE", "DAT", 1, 0, 5)}, 1),
               brief_header +
                   "directory       1  NONE.DAT        0  \n"
                   "\n"
                   "    128 bytes used;    2 active entries;     0 deleted;     2 empty.\n",
               0);
}

// Totals past 16 bits: 70001 sectors in use, 600 deleted.
TEST(BriefListing, TotalsAreKeptIn32Bits)
{
    // Kept in 16 bits, 70001 sectors would wrap to 4465. The 76800 bytes unused are past 65535 as
    // well, though their 600 sectors are not.
    expect_run(list_one({directory_entry_of(1), member("A", "DAT", 1, 40000), member("B", "DAT", 40001, 30000),
                         deleted_member(600)},
                        1),
               brief_header +
                   "directory       1  A.DAT        40000  B.DAT        30000  \n"
                   "( 76800 bytes unused)\n"
                   "8960128 bytes used;    3 active entries;     1 deleted;     0 empty.\n",
               0);
}

// A name is shown as a C string: a NUL among its bytes, in the name or the
// type, ends it, and the column is padded from there.
TEST(Listing, ANameEndsAtItsFirstNul)
{
    using namespace std::string_literals;
    // The `s` suffix keeps the bytes after the NUL, which a plain literal would lose on its way
    // into std::string. In the first name the NUL comes before the dot, so ".COM" disappears too;
    // in the second it is in the type, which leaves "FOO.C"; in the third it comes first and the
    // name is blank.
    std::vector<TestEntry> members = {member("AB\0CD"s, "COM", 1, 1), member("FOO", "C\0M"s, 2, 1),
                                      member("\0X"s, "", 3, 1)};
    std::vector<TestEntry> brief = {directory_entry_of(1)};
    brief.insert(brief.end(), members.begin(), members.end());
    expect_run(list_one(brief, 1),
               brief_header +
                   "directory       1  AB              1  FOO.C           1                  1  \n"
                   "\n"
                   "    512 bytes used;    4 active entries;     0 deleted;     0 empty.\n",
               0);
    // The same members again, with only entry zero dated, which switches to the full form.
    std::vector<TestEntry> full = {directory_entry_of(1, 1)};
    full.insert(full.end(), members.begin(), members.end());
    expect_run(list_one(full, 1),
               full_header +
                   "\ndirectory        128        1      0" + no_stamp + "  01/01/78 00:00:00"
                   "\nAB               128        1      1"
                   "\nFOO.C            128        1      2"
                   "\n                 128        1      3"
                   "\n"
                   "\n    512 bytes used;    4 active entries;     0 deleted;     0 empty.\n",
               0);
}

// Listings of more bytes than the output buffer holds, the stamps among
// them crossing its end: each as when listed alone.
TEST(Listing, LongDatedOutputCrossesTheBuffer)
{
    TempDir dir;
    write_library(dir / "BIG.LBR", dated_directory(64, 3));
    RunResult one = vokt(dir, {"big"});
    ASSERT_EQ(one.status, 0);
    // The expected text is built from a run of one listing, so this test is about how the pieces
    // join; the layout itself is checked by the tests above.
    std::string eight;
    for (int i = 0; i < 8; ++i)
        eight += one.out;
    expect_run(vokt(dir, split("big big big big big big big big")), eight, 0);
}

// Into a file, where each write of a full buffer, 65,536 bytes, is taken
// whole in one call: every byte arrives.
TEST(Listing, AFileTakesEveryFullBuffer)
{
    TempDir dir;
    write_library(dir / "BIG.LBR", dated_directory(64, 3));
    std::string words = "big big big big big big big big";
    RunResult piped = vokt(dir, split(words));
    ASSERT_EQ(piped.status, 0);
    // Makes sure that at least two full buffers are written, without which the comparison below
    // would prove little.
    ASSERT_GT(piped.out.size(), 2u * 65536);
    // The shell gives the program a regular file as standard output. The echo is outside the
    // redirection, so the exit status comes back through the pipe as "0\n".
    RunResult filed = run_program({"/bin/sh", "-c", vokt_shell_command(split(words)) + " > out.txt; echo $?"}, dir.path);
    EXPECT_EQ(filed.out, "0\n");
    EXPECT_EQ(filed.err, "");
    std::ifstream in(dir / "out.txt", std::ios::binary);
    // The parentheses around the first argument keep this from being parsed as the declaration of
    // a function.
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, piped.out);
}

// A message that fills the buffer to its last byte, 65,536, is written in
// one call of that size, which the system takes whole.
TEST(Listing, OneWriteOfAWholeBuffer)
{
    TempDir dir;
    // With ".LBR" the name is 65,500 bytes long, which leaves 36 for the rest of the message. The
    // 40 depends on that wording and has to change with it; the assertion on the size tells when.
    std::string word(65536 - 40, 'x');
    std::string name = std::string(word.size(), 'X') + ".LBR";
    std::string message = load_error(name);
    ASSERT_EQ(message.size(), 65536u);
    // The name is too long for the system to open, so the load fails with status 1 and the reason
    // goes to standard error.
    expect_run(vokt(dir, {word}), message, 1, cannot_read(name, name_too_long));
}

// Each half sets the members against entry zero: a dated member under an undated directory gives
// the brief form, an undated member under a dated directory the full one.
TEST(Listing, OnlyEntryZeroChoosesTheForm)
{
    TestEntry dated = member("DATED", "", 1, 1);
    dated.create_date = dated.update_date = 100;
    RunResult brief = list_one({directory_entry_of(1), dated}, 1);
    EXPECT_EQ(brief.out.substr(0, brief_header.size()), brief_header);
    RunResult full = list_one({directory_entry_of(1, 5), member("PLAIN", "", 1, 1)}, 1);
    EXPECT_EQ(full.out.substr(0, full_header.size()), full_header);
}

} // namespace
