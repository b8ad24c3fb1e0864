// A whole run over the in-memory system: statuses, aborts, and memory that
// runs out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "cli/entry.h"
#include "cli/run.h"
#include "cli/names.h"
#include "failing_allocation.h"
#include "lbr_builder.h"
#include "memory_system.h"
#include "lbr/load.h"
#include "listing/datetime.h"

namespace {

// The status of the abort, 32767, as the parent sees it.
constexpr int aborted = 255;

// The program never frees its working storage; the tests, which allocate
// it again and again, keep every block where the leak checker sees it.
void* kept_blocks[256];
size_t kept_count = 0;

void* keeping_calloc(size_t count, size_t size)
{
    void* block = std::calloc(count, size);
    if (block != nullptr && kept_count < std::size(kept_blocks))
        kept_blocks[kept_count++] = block;
    return block;
}

int allocations_left = 0;

void* fail_after_some(size_t count, size_t size)
{
    return allocations_left-- > 0 ? keeping_calloc(count, size) : nullptr;
}

struct Request {
    size_t bytes;
    void* given;
};
std::vector<Request> requests;

void* recording(size_t count, size_t size)
{
    void* given = keeping_calloc(count, size);
    requests.push_back({count * size, given});
    return given;
}

// The directory buffer, then the time and the date record, each once, and
// kept where the listings find them.
TEST(WorkingStorage, AllocatedOnceInOrder)
{
    requests.clear();
    EXPECT_TRUE(allocate_working_storage(recording));
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].bytes, 8192u);
    EXPECT_EQ(requests[1].bytes, 6u);
    EXPECT_EQ(requests[2].bytes, 8u);
    EXPECT_EQ(requests[0].given, library_directory);
    EXPECT_EQ(requests[1].given, time_record);
    EXPECT_EQ(requests[2].given, date_record);
}

TEST(WorkingStorage, AFailedAllocationIsReported)
{
    for (int succeeding = 0; succeeding < 3; ++succeeding) {
        allocations_left = succeeding;
        EXPECT_FALSE(allocate_working_storage(fail_after_some)) << succeeding;
    }
}

// A command line, held while the program runs on it.
struct CommandLine {
    std::vector<std::string> words;
    std::vector<char*> argv;
    explicit CommandLine(std::vector<std::string> given) : words(std::move(given))
    {
        argv.push_back(const_cast<char*>("vokt"));
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
    }
    // A run from a fresh start: no name table or output left from an
    // earlier one.
    int run(ZeroedAllocator allocate)
    {
        name_table = {};
        fake_take_output();
        return entry(allocate);
    }
    int entry(ZeroedAllocator allocate)
    {
        return program_entry(static_cast<int>(argv.size() - 1), argv.data(), allocate);
    }
};

// The working storage that cannot be had, whichever of its three parts.
TEST(ProgramEntryDeathTest, WorkingStorageThatCannotBeHadAborts)
{
    for (int succeeding = 0; succeeding < 3; ++succeeding) {
        EXPECT_EXIT(
            {
                CommandLine line({"one"});
                allocations_left = succeeding;
                line.run(fail_after_some);
            },
            testing::ExitedWithCode(aborted),
            "^\nABORT:- vokt: CALLOC returned NULL, not enough memory\\.\n$");
    }
}

// Every other allocation of a run that fails, the expansion's among them
// (also while drive B is selected for its search), ends the run through
// the same abort with a text of its own.
TEST(ProgramEntryDeathTest, EveryOtherShortageAborts)
{
    CommandLine line({"*.LBR", "b:*.LBR", "one", "!TWO.LBR"});
    fake_set_drives({{"ONE.LBR", "TWO.LBR", "THREE.LBR"}, {"X.LBR", "Y.LBR"}}, 0);
    // Once first, so that what the run keeps from one run to the next has
    // grown; the second run's allocations are those that each run makes.
    EXPECT_EQ(line.run(keeping_calloc), exit_failure);
    name_table = {};
    fake_take_output();
    long before = allocations_made;
    EXPECT_EQ(line.entry(keeping_calloc), exit_failure);
    long needed = allocations_made - before;
    ASSERT_GT(needed, 3);
    for (long succeeding = 0; succeeding < needed; ++succeeding) {
        SCOPED_TRACE(succeeding);
        EXPECT_EXIT(
            {
                name_table = {};
                fake_take_output();
                allocations_until_failure = succeeding;
                line.entry(keeping_calloc);
                allocations_until_failure = -1;
                std::exit(0);
            },
            testing::ExitedWithCode(aborted), "^\nABORT:- vokt: not enough memory\\.\n$");
    }
}

// Memory that runs out once the listings have begun, here for the line of
// a name too long for the output buffer: what was listed stays listed,
// before the abort text.
TEST(ProgramEntryDeathTest, WhatWasListedBeforeAShortageIsKept)
{
    EXPECT_EXIT(
        {
            TestEntry member;
            member.name = "HELLO";
            member.length = 1;
            fake_set_library(directory_bytes({directory_entry_of(1), member}, 1, true));
            fake_output_to_stderr();
            CommandLine line({"one", std::string(100000, 'X')});
            line.run([](size_t count, size_t size) {
                // The last of the working storage: every allocation after it fails.
                if (size == sizeof(DateRecord))
                    allocations_until_failure = 0;
                return keeping_calloc(count, size);
            });
        },
        testing::ExitedWithCode(aborted),
        "^\nLibrary: ONE\\.LBR\nName .*HELLO .*empty\\.\n\nABORT:- vokt: not enough memory\\.\n$");
}

} // namespace
