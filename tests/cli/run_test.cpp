#include <gtest/gtest.h>

#include <cstdlib>

#include "cli/run.h"
#include "lbr/load.h"
#include "listing/datetime.h"

namespace {

int allocations_left = 0;

void* fail_after_some(size_t count, size_t size)
{
    return allocations_left-- > 0 ? std::calloc(count, size) : nullptr;
}

TEST(WorkingStorage, IsZeroFilled)
{
    allocations_left = 3;
    allocate_working_storage(fail_after_some);
    for (uint8_t byte : library_directory->bytes)
        ASSERT_EQ(byte, 0);
    EXPECT_EQ(time_record->hours, 0);
    EXPECT_EQ(date_record->year, 0);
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
