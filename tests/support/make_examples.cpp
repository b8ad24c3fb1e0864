// Writes the sample libraries of examples/: one with dates (listed in full)
// and one without (listed briefly), each with a deleted and an empty entry
// and real member data. With "bench DIR" it writes the libraries that the
// benchmarks list instead: 128 full ones of 256 entries and 128 small ones.
#include <cstdio>
#include <string>
#include <vector>

#include "lbr_builder.h"

namespace {

// Builds each sample library in memory as one string, a directory followed by member data, and
// writes it out. Members are laid end to end in 128-byte sectors while their directory entries are
// collected, and the directory goes in front at the end, once every index is known. The same four
// members serve both samples, and only the day passed in decides whether entries carry dates. The
// bench path skips this layout and writes directories that the support code generates.
struct Member {
    std::string name;
    std::string type;
    std::string data;
};

std::string make_library(const std::vector<Member>& members, uint16_t day, bool with_deleted)
{
    const uint16_t directory_sectors = 2;
    std::vector<TestEntry> entries = {directory_entry_of(directory_sectors, day)};
    // Day 0 stands for no dates and has to be tested first, since 0 - 40 would wrap to 65496 in 16
    // bits.
    entries[0].create_date = day == 0 ? 0 : static_cast<uint16_t>(day - 40);
    entries[0].create_time = packed_time(9, 30, 0);
    entries[0].update_time = packed_time(18, 5, 42);
    std::string data;
    uint16_t sector = directory_sectors;
    for (const Member& member : members) {
        TestEntry entry;
        entry.name = member.name;
        entry.type = member.type;
        entry.index = sector;
        // Rounds up to whole sectors: README's 6 copies of 50 bytes make 300, so length is 3 and
        // pad_count is 3 * 128 - 300 = 84.
        entry.length = static_cast<uint16_t>((member.data.size() + 127) / 128);
        entry.pad_count = static_cast<uint8_t>(entry.length * 128 - member.data.size());
        if (day != 0) {
            entry.create_date = static_cast<uint16_t>(day - 40 + entries.size());
            entry.create_time = packed_time(10, static_cast<int>(entries.size()), 0);
            entry.update_date = day;
            entry.update_time = packed_time(17, static_cast<int>(entries.size()), 8);
        }
        std::string padded = member.data;
        // Without the fill to whole sectors, the next member's data would start before the sector
        // that its index names.
        padded.resize(entry.length * 128u, '\x1A');
        data += padded;
        sector = static_cast<uint16_t>(sector + entry.length);
        entries.push_back(entry);
        // True once, right after the first member. The deleted entry takes no sectors, so later
        // indexes stay as they are.
        if (with_deleted && entries.size() == 2) {
            TestEntry deleted;
            deleted.status = 0xFE;
            deleted.name = "OLDNOTES";
            deleted.type = "TXT";
            deleted.length = 3;
            entries.push_back(deleted);
        }
    }
    return directory_bytes(entries, directory_sectors, true) + data;
}

std::string text_of(const char* line, int copies)
{
    std::string text;
    for (int i = 0; i < copies; ++i)
        text += line;
    return text;
}

void write_bench_libraries(const std::string& dir)
{
    for (int i = 0; i < 128; ++i) {
        // Adding 1000 and dropping the first digit keeps three digits: 7 gives 1007, then "007".
        std::string number = std::to_string(1000 + i).substr(1);
        write_library(dir + "/FULL" + number + ".LBR", dated_directory(64, i));
        write_library(dir + "/SMALL" + number + ".LBR", dated_directory(1, i));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "bench") {
        write_bench_libraries(argv[2]);
        return 0;
    }
    std::string dir = argc > 1 ? argv[1] : "examples";
    // HELLO.COM's code holds a zero byte, so its length of 9 is given; a plain C string would end
    // there.
    std::vector<Member> members = {
        {"README", "TXT", text_of("Sample library made by vokt's example generator.\r\n", 6)},
        {"HELLO", "ASM", text_of("\tMVI\tC,9\r\n\tLXI\tD,MSG\r\n\tCALL\t5\r\n\tRET\r\n", 20)},
        {"HELLO", "COM", std::string("\x0E\x09\x11\x09\x01\xCD\x05\x00\xC9", 9) + "Hello$"},
        {"NOTES", "", text_of("No file type on this one.\r\n", 3)},
    };
    write_file(dir + "/DATED.LBR", make_library(members, 3105, true));
    write_file(dir + "/PLAIN.LBR", make_library(members, 0, true));
    std::printf("wrote %s/DATED.LBR and %s/PLAIN.LBR\n", dir.c_str(), dir.c_str());
}
