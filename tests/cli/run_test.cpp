#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "cli/run.h"
#include "lbr/load.h"
#include "listing/datetime.h"

namespace {

int allocations_left = 0;

void* fail_after_some(size_t count, size_t size)
{
    return allocations_left-- > 0 ? std::calloc(count, size) : nullptr;
}

struct Request {
    size_t bytes;
    void* given;
};
std::vector<Request> requests;

void* recording(size_t count, size_t size)
{
    void* given = std::calloc(count, size);
    requests.push_back({count * size, given});
    return given;
}

// The directory buffer, then the time and the date record, each once, and
// kept where the listings find them.
TEST(WorkingStorage, AllocatedOnceInOrder)
{
    requests.clear();
    allocate_working_storage(recording);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].bytes, 8192u);
    EXPECT_EQ(requests[1].bytes, 6u);
    EXPECT_EQ(requests[2].bytes, 8u);
    EXPECT_EQ(requests[0].given, library_directory);
    EXPECT_EQ(requests[1].given, time_record);
    EXPECT_EQ(requests[2].given, date_record);
}

TEST(WorkingStorageDeathTest, AnyFailedAllocationAborts)
{
    for (int succeeding = 0; succeeding < 3; ++succeeding) {
        EXPECT_EXIT(
            {
                allocations_left = succeeding;
                library_directory = nullptr;
                time_record = nullptr;
                date_record = nullptr;
                allocate_working_storage(fail_after_some);
            },
            testing::ExitedWithCode(exit_abort & 0xFF),
            "^\nABORT:- vokt: CALLOC returned NULL, not enough memory\\.\n$");
    }
}

} // namespace
