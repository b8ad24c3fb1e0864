// The POSIX system layer called directly, for what the program's own
// callers never hand it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/platform.h"

namespace {

void collect(const char* name, const char*, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(name);
}

std::vector<std::string> listed(int drive, const std::string& directory)
{
    std::vector<std::string> names;
    EXPECT_EQ(list_regular_files(drive, directory, collect, &names), 0) << directory;
    return names;
}

// A directory with or without its last separator, in either spelling, is
// the same folder; a number that names no drive here lists nothing.
TEST(ListRegularFiles, AnyDirectoryText)
{
    char folder[] = "/tmp/vokt-posix-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string sub = std::string(folder) + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    std::ofstream(sub + "/ONE.LBR") << "x";
    const std::vector<std::string> one = {"ONE.LBR"};
    EXPECT_EQ(listed(0, sub), one);
    EXPECT_EQ(listed(0, sub + "/"), one);
    EXPECT_EQ(listed(0, sub + "\\"), one);
    EXPECT_EQ(listed(no_drive, sub), std::vector<std::string>());
    EXPECT_EQ(listed(1, sub), std::vector<std::string>());
    std::remove((sub + "/ONE.LBR").c_str());
    rmdir(sub.c_str());
    rmdir(folder);
}

} // namespace
