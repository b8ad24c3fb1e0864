// The loops over the system's single calls: a read or a write that one
// call moves only in part is finished by the next.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "memory_system.h"
#include "platform/platform.h"

namespace {

// The limits, errors and library are globals of the fake system, so they are put back after each
// test, or they would carry over into the next.
class Transfer : public testing::Test {
protected:
    void TearDown() override
    {
        fake_limit_transfers(0);
        // Cleared before fake_take_output() below, so that its flush does not run with a write
        // error still set.
        fake_fail_writes(0);
        fake_fail_reads(0);
        fake_set_library("");
        fake_take_output();
    }
};

TEST_F(Transfer, AReadInPartsDeliversEveryByte)
{
    fake_set_library("0123456789");
    // 0 sets no limit and 10 is the whole file; with 3, the read of 4 bytes needs at least two
    // calls.
    for (size_t most : {0, 1, 3, 10}) {
        SCOPED_TRACE(most);
        fake_limit_transfers(most);
        int error = 0;
        int handle = file_open("X.LBR", &error);
        char buffer[16] = {};
        EXPECT_EQ(file_read(handle, buffer, 4, &error), 4);
        EXPECT_EQ(std::string(buffer, 4), "0123");
        // The end of the file ends a read short.
        EXPECT_EQ(file_read(handle, buffer, sizeof buffer, &error), 6);
        EXPECT_EQ(std::string(buffer, 6), "456789");
        EXPECT_EQ(file_read(handle, buffer, sizeof buffer, &error), 0);
        EXPECT_EQ(error, 0);
        file_close(handle);
    }
}

TEST_F(Transfer, AWriteInPartsWritesEveryByte)
{
    fake_take_output();
    int error = 0;
    for (size_t most : {1, 4, 100}) {
        fake_limit_transfers(most);
        EXPECT_TRUE(write_stream(1, "0123456789", 10, &error));
    }
    // Taken once for all three limits, so the ten digits must appear three times, with no byte
    // lost or repeated where a write was split.
    EXPECT_EQ(fake_take_output(), "012345678901234567890123456789");
    EXPECT_EQ(error, 0);
}

TEST_F(Transfer, AFailedWriteGivesItsError)
{
    fake_fail_writes(ENOSPC);
    int error = 0;
    EXPECT_FALSE(write_stream(1, "abc", 3, &error));
    EXPECT_EQ(error, ENOSPC);
    // With no bytes to move the write succeeds, although the error is still set.
    EXPECT_TRUE(write_stream(1, "", 0, &error));
}

TEST_F(Transfer, AFailedReadGivesItsError)
{
    fake_set_library("0123456789");
    int error = 0;
    int handle = file_open("X.LBR", &error);
    fake_fail_reads(EIO);
    char buffer[4];
    // -1 and not 0, which would mean the end of the file.
    EXPECT_EQ(file_read(handle, buffer, sizeof buffer, &error), -1);
    EXPECT_EQ(error, EIO);
    file_close(handle);
}

} // namespace
