// Shared pieces of the end-to-end tests: running the built program in a
// temporary directory and the texts it prints.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "lbr_builder.h"
#include "run_program.h"

// VOKT_TEST_WRAPPER, when set, is a command put before the program, such as
// a valgrind command line; its words are separated by blanks.
inline RunResult vokt(const TempDir& dir, std::vector<std::string> args)
{
    args.insert(args.begin(), VOKT_BINARY);
    if (const char* wrapper = std::getenv("VOKT_TEST_WRAPPER")) {
        std::istringstream words(wrapper);
        std::vector<std::string> prefix;
        for (std::string word; words >> word;)
            prefix.push_back(word);
        args.insert(args.begin(), prefix.begin(), prefix.end());
    }
    return run_program(args, dir.path);
}

inline void expect_run(const RunResult& result, const std::string& out, int status,
                       const std::string& err = "")
{
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(result.status, status);
}

inline const std::string usage_text =
    "vokt Ver 1.03, 4 Sep 84; Tarrowin\n"
    "Use:  vokt lbrfile ... [ >output ]\n"
    "      displays Novosielski LBR directories.\n"
    "examples:\tvokt one.lbr\t\tvokt one\n"
    "\t\tvokt *.lbr\t\tvokt a:*.lbr\n"
    "\t\tvokt one two three\tvokt a*.lbr >a-lbr.dir\n";

inline const std::string filetype_message =
    "vokt:\tError- illegal filetype for library file.\n"
    "\tIf a filetype is supplied, it must be \".LBR\".\n"
    "\tIf no filetype is supplied, \".LBR\" is assumed.\n";

inline std::string too_many_message(int count)
{
    return "vokt: Program only allows 128 input names,\n"
           "      and " + std::to_string(count) + " names are present.  Please cut\n"
           "      down on size of input list.\n";
}

inline std::string load_error(const std::string& name)
{
    return "vokt: Error  " + name + ", invalid or not found\n";
}

// A one-sector library with one member, listed briefly.
inline std::string small_library()
{
    TestEntry member;
    member.name = "HELLO";
    member.type = "COM";
    member.index = 1;
    member.length = 2;
    return directory_bytes({directory_entry_of(1), member}, 1, true) + std::string(256, '\x1A');
}

inline std::string small_listing(const std::string& name)
{
    return "\nLibrary: " + name +
           "\nName      Sectors  Name      Sectors  Name      Sectors  Name      Sectors  \n\n"
           "directory       1  HELLO.COM       2  \n"
           "\n"
           "    384 bytes used;    2 active entries;     0 deleted;     2 empty.\n";
}
