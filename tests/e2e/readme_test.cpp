// The README's recipes for a collection, run as the README writes them,
// over a folder of libraries: sound ones, one cut short, one with a wrong
// CRC and one that is no library.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e.h"

namespace {

// The README's command lines that name the catalogue, each with its first
// word; DIR stands for the collection.
std::vector<std::string> recipes()
{
    std::ifstream in(VOKT_SOURCE_DIR "/README.md");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("    ", 0) == 0 && (line.find("catalogue.txt") != std::string::npos
                                           || line.find("problems.txt") != std::string::npos))
            lines.push_back(line.substr(4));
    return lines;
}

std::string recipe(const std::string& begins)
{
    for (const std::string& line : recipes())
        if (line.rfind(begins, 0) == 0)
            return line;
    ADD_FAILURE() << "README has no recipe that begins " << begins;
    return "false";
}

class Readme : public testing::Test {
protected:
    TempDir dir;
    std::vector<std::string> path;
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "bin");
        std::filesystem::create_symlink(VOKT_BINARY, dir / "bin/vokt");
        path = {"PATH=" + dir.path + "/bin:/usr/bin:/bin"};
        std::filesystem::create_directories(dir / "lbrs/sub");
        write_file(dir / "lbrs/one.lbr", small_library());
        write_file(dir / "lbrs/sub/Two.LBR", small_library());
        write_file(dir / "lbrs/cut.lbr", small_library().substr(0, 200));
        std::string bad = small_library();
        bad[34] = 'J';
        write_file(dir / "lbrs/crc.lbr", bad);
        write_file(dir / "lbrs/junk.lbr", "no library\n");
        std::filesystem::create_directories(dir / "lbrs/folder.lbr");
    }
    RunResult shell(const std::string& command)
    {
        std::string line = command;
        for (size_t at; (at = line.find("DIR")) != std::string::npos;)
            line.replace(at, 3, "lbrs");
        return run_program({"/bin/sh", "-c", line}, dir.path, path);
    }
};

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(Readme, TheCatalogueRecipesGoToTheirLastStep)
{
    RunResult catalogue = shell(recipe("find DIR -type f -iname '*.lbr' -print0 | sort -z"));
    EXPECT_EQ(catalogue.status, 123);  // xargs: a library failed
    std::string crc_listing = small_listing("LBRS/CRC.LBR");
    crc_listing.replace(crc_listing.find("HELLO"), 5, "HJLLO");
    EXPECT_EQ(file_text(dir / "catalogue.txt"),
              "Warning: Directory CRC error.\a\nDirectory seems to have 4 entries.\n" + crc_listing
                  + small_listing("LBRS/CUT.LBR")
                  + load_error("LBRS/JUNK.LBR") + small_listing("LBRS/ONE.LBR") + small_listing("LBRS/SUB/TWO.LBR"));
    EXPECT_EQ(file_text(dir / "problems.txt"),
              "vokt: LBRS/CUT.LBR is shorter than its directory says: its members need 384 bytes, the file holds 200\n");

    expect_run(shell(recipe("grep -a 'vokt: Error' catalogue.txt")), load_error("LBRS/JUNK.LBR"), 0);
    expect_run(shell(recipe("grep -a 'is shorter than")),
               "vokt: LBRS/CUT.LBR is shorter than its directory says: its members need 384 bytes, the file holds 200\n", 0);
    expect_run(shell(recipe("awk '/CRC error/")), "Library: LBRS/CRC.LBR\n", 0);
    std::string member = recipe("awk -v member=PROG.COM");
    member.replace(member.find("PROG.COM"), 8, "HELLO.COM");
    expect_run(shell(member), "LBRS/CUT.LBR\nLBRS/ONE.LBR\nLBRS/SUB/TWO.LBR\n", 0);
    expect_run(shell(recipe("awk '/ bytes used; /")), "4 libraries, 1536 bytes used\n", 0);
}

// The unsorted catalogue holds the same listings, in the order that find
// gives.
TEST_F(Readme, TheUnsortedCatalogueHoldsTheSame)
{
    EXPECT_EQ(shell(recipe("find DIR -type f -iname '*.lbr' -print0 | xargs")).status, 123);
    std::string unsorted = file_text(dir / "catalogue.txt");
    shell(recipe("find DIR -type f -iname '*.lbr' -print0 | sort -z"));
    EXPECT_EQ(unsorted.size(), file_text(dir / "catalogue.txt").size());
}

} // namespace

namespace {

// README.TXT's host recipe that copies a collection to 8.3 names with a
// map of the originals, as it stands there.
TEST(ReadmeDos, TheCopyToShortNamesKeepsAMap)
{
    std::ifstream in(VOKT_SOURCE_DIR "/doc/README-dos.txt");
    std::string recipe;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        inside = inside || line.rfind("  mkdir DOS83", 0) == 0;
        if (inside)
            recipe += line.substr(2) + "\n";
        if (inside && line == "  done > DOS83/MAP.TXT")
            break;
    }
    ASSERT_NE(recipe, "");
    TempDir dir;
    std::filesystem::create_directories(dir / "sub");
    write_file(dir / "long named library.lbr", small_library());
    write_file(dir / "sub/Other.LBR", small_library());
    write_file(dir / "readme.txt", "text\n");
    expect_run(run_program({"/bin/sh", "-c", recipe}, dir.path), "", 0);
    EXPECT_EQ(file_text(dir / "DOS83/MAP.TXT"), "L0000001.LBR ./long named library.lbr\r\nL0000002.LBR ./sub/Other.LBR\r\n");
    EXPECT_EQ(file_text(dir / "DOS83/L0000002.LBR"), small_library());
    // Run again beside its own folder, it stops: DOS83 is there.
    EXPECT_NE(run_program({"/bin/sh", "-c", recipe}, dir.path).status, 0);
}

} // namespace
