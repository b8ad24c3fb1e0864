// The plain code of VOKT.EXE's runtime, built for the host: the heap, the
// command line's words, the error texts and the CR LF of standard output.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/crlf.h"
#include "platform/dos/errors.h"
#include "platform/dos/heap.h"
#include "platform/dos/tail.h"

namespace {

// A heap over an arena of the test's own.
class Heap : public testing::Test {
protected:
    alignas(8) char arena[1024];
    void SetUp() override { heap_init(arena, arena + sizeof arena); }
};

// Memory that ends before the heap would begin, as where DOS gave less
// than the data take: nothing can be had, not even a byte.
TEST(HeapWithoutRoom, GivesNothing)
{
    alignas(8) char arena[64];
    heap_init(arena + 32, arena + 16);
    EXPECT_EQ(heap_take(1), nullptr);
    heap_init(arena + 16, arena + 16);
    EXPECT_EQ(heap_take(1), nullptr);
}

TEST_F(Heap, BlocksAreAlignedAndApart)
{
    char* a = static_cast<char*>(heap_take(1));
    char* b = static_cast<char*>(heap_take(5));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 4, 0u);
    EXPECT_EQ(b - a, 8);  // a header of 4 and one byte rounded up to 4
    EXPECT_EQ(static_cast<char*>(heap_take(0)) - b, 12);
}

// A free block larger than asked for is split: its rest serves the next.
TEST_F(Heap, AFreeBlockIsSplit)
{
    char* big = static_cast<char*>(heap_take(100));
    char* after = static_cast<char*>(heap_take(4));
    heap_give(big);
    char* first = static_cast<char*>(heap_take(40));
    char* second = static_cast<char*>(heap_take(40));
    EXPECT_EQ(first, big);
    EXPECT_EQ(second, big + 44);
    // A rest smaller than two headers stays with the block.
    heap_give(first);
    EXPECT_EQ(heap_take(36), first);
    EXPECT_LT(static_cast<char*>(heap_take(8)), after);
}

// Free neighbours are joined into one block, and free blocks at the top
// give their room back.
TEST_F(Heap, NeighboursAreJoined)
{
    char* a = static_cast<char*>(heap_take(20));
    char* b = static_cast<char*>(heap_take(20));
    char* c = static_cast<char*>(heap_take(20));
    char* last = static_cast<char*>(heap_take(4));
    heap_give(a);
    heap_give(b);
    EXPECT_EQ(heap_take(44), a);
    heap_give(a);
    heap_give(c);
    EXPECT_EQ(heap_take(68), a);
    heap_give(a);
    heap_give(last);
    EXPECT_EQ(heap_take(sizeof arena - 4), a);
}

TEST_F(Heap, TheLimitGivesNull)
{
    std::vector<void*> blocks;
    while (void* block = heap_take(96))
        blocks.push_back(block);
    EXPECT_EQ(blocks.size(), sizeof arena / 100);
    EXPECT_EQ(heap_take(sizeof arena - blocks.size() * 100), nullptr);
    heap_give(blocks.back());
    EXPECT_EQ(heap_take(96), blocks.back());
    EXPECT_EQ(heap_take(0xFFF1), nullptr);
    heap_give(nullptr);
}

// A rest of two headers is split off; a rest of one header, which could
// hold nothing, stays with the block.
TEST_F(Heap, ARestIsSplitOnlyWhenItHoldsSomething)
{
    char* block = static_cast<char*>(heap_take(100));
    char* after = static_cast<char*>(heap_take(4));
    heap_give(block);
    EXPECT_EQ(heap_take(92), block);
    EXPECT_EQ(heap_take(4), block + 96);  // the rest of 8 bytes
    heap_give(block);
    heap_give(block + 96);
    EXPECT_EQ(heap_take(96), block);
    char* next = static_cast<char*>(heap_take(0));
    EXPECT_TRUE(next < block || next > after) << "a block inside another";
}

// A region larger than 64 KB, which DOS never gives but the plain code
// takes: the largest block, and sizes and room past 16 bits.
TEST(BigHeap, TheLargestBlockAndSizesPast16Bits)
{
    static char arena[160 * 1024];
    heap_init(arena, arena + sizeof arena);
    ASSERT_NE(heap_take_zeroed(0xFFF0, 1), nullptr);
    heap_init(arena, arena + sizeof arena);
    EXPECT_EQ(heap_take(0xFFF1), nullptr);
    char* largest = static_cast<char*>(heap_take(0xFFF0));
    ASSERT_NE(largest, nullptr);
    char* second = static_cast<char*>(heap_take(0xFFF0));
    ASSERT_EQ(second, largest + 0xFFF4);
    char* last = static_cast<char*>(heap_take(100));
    heap_give(largest);
    heap_give(second);
    // The two joined hold more than 16 bits count.
    EXPECT_EQ(heap_take(0xFFF0), largest);
    EXPECT_EQ(heap_take(0xFFF0 - 8), second);
    EXPECT_LT(static_cast<char*>(heap_take(4)), last);
    EXPECT_EQ(heap_take_zeroed(0xFFF1, 1), nullptr);
    // A product that wraps around to nothing is refused, not taken as 0.
    EXPECT_EQ(heap_take_zeroed(size_t{1} << (sizeof(size_t) * 4), size_t{1} << (sizeof(size_t) * 4)), nullptr);
}

TEST_F(Heap, ZeroedBlocksAndTheirOverflow)
{
    char* dirty = static_cast<char*>(heap_take(64));
    std::memset(dirty, 0xAA, 64);
    heap_give(dirty);
    char* zeroed = static_cast<char*>(heap_take_zeroed(16, 4));
    ASSERT_EQ(zeroed, dirty);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(zeroed[i], 0) << i;
    // A product that wraps around 32 bits, and one just past the largest.
    EXPECT_EQ(heap_take_zeroed(0x10001, 0x10000), nullptr);
    EXPECT_EQ(heap_take_zeroed(0xFFF1, 1), nullptr);
    EXPECT_NE(heap_take_zeroed(0, 7), nullptr);
}

std::vector<std::string> split(std::string text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    std::vector<char*> words((text.size() + 1) / 2);
    int count = split_words(buffer.data(), words.data(), words.size());
    return std::vector<std::string>(words.begin(), words.begin() + count);
}

TEST(CommandTail, WordsAreSplitAtBlanksTabsAndReturns)
{
    using Words = std::vector<std::string>;
    EXPECT_EQ(split(""), Words{});
    EXPECT_EQ(split("   \t "), Words{});
    EXPECT_EQ(split(" one"), Words{"one"});
    EXPECT_EQ(split("one\ttwo  three \r"), (Words{"one", "two", "three"}));
    EXPECT_EQ(split("a!b *.LBR"), (Words{"a!b", "*.LBR"}));
}

// The most words a full tail holds, each of one letter.
TEST(CommandTail, AFullTailOfSixtyThreeWords)
{
    std::string tail;
    for (int i = 0; i < 63; ++i)
        tail += std::string(1, static_cast<char>('A' + i % 26)) + (i < 62 ? " " : "");
    ASSERT_EQ(tail.size(), 125u);
    std::vector<std::string> words = split(" " + tail);
    ASSERT_EQ(words.size(), 63u);
    EXPECT_EQ(words[62], "K");
}

// A tail shorter than the 126 characters that DOS passes is whole; one
// that fills them is taken from the shell's full line only when that line
// goes on as the tail does.
TEST(CommandTail, AFullTailNeedsTheShellsLine)
{
    std::string short_tail(125, 'x');
    EXPECT_EQ(command_words(short_tail.c_str(), short_tail.size(), nullptr), short_tail.c_str());
    std::string full = " " + std::string(125, 'x');
    EXPECT_EQ(command_words(full.c_str(), full.size(), nullptr), nullptr);
    std::string line = "VOKT" + full + " !MORE.LBR";
    EXPECT_STREQ(command_words(full.c_str(), full.size(), line.c_str()), (full + " !MORE.LBR").c_str());
    // A line no longer than the tail, and blanks of another kind or number
    // before the words.
    EXPECT_STREQ(command_words(full.c_str(), full.size(), ("VOKT" + full).c_str()), full.c_str());
    std::string tabbed = "\t\t" + std::string(124, 'x');
    std::string spaced = "VOKT " + std::string(124, 'x') + "y";
    EXPECT_STREQ(command_words(tabbed.c_str(), tabbed.size(), spaced.c_str()), spaced.c_str() + 4);
    std::string other = "VOKT " + std::string(dos_tail_limit - 2, 'x') + "y !MORE.LBR";
    EXPECT_EQ(command_words(full.c_str(), full.size(), other.c_str()), nullptr);
    EXPECT_EQ(command_words(full.c_str(), full.size(), "VOKT xx"), nullptr);
    // A line of the program's name alone, read no further than its end.
    std::string name_alone = "VOKT.EXE";
    EXPECT_EQ(command_words(full.c_str(), full.size(), name_alone.c_str()), nullptr);
}

// Each DOS error is told as POSIX tells its cause, the extended errors
// among them; every other code, such as 83 (a critical error answered with
// Fail, whose cause is its extended error), is an input/output error.
TEST(DosErrors, EachCodeIsItsCauseWithPosixText)
{
    struct Row {
        uint16_t code;
        int error;
    };
    for (Row row : {Row{2, ENOENT}, Row{3, ENOENT}, Row{4, EMFILE}, Row{5, EACCES}, Row{6, EBADF}, Row{15, ENOENT},
                    Row{21, ENOMEDIUM}, Row{32, EACCES}, Row{33, EACCES}, Row{39, ENOSPC}, Row{53, ENOENT},
                    Row{67, ENOENT}, Row{1, ENOENT}, Row{7, EIO}, Row{20, EIO}, Row{22, EIO}, Row{83, EIO}, Row{0, EIO}}) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(errno_of_dos_error(row.code), row.error);
        EXPECT_STREQ(text_of_error(row.error), std::strerror(row.error));
    }
}

} // namespace

// Each LF gets its CR, and a call fills its room but for one byte at most:
// a CR LF is never split, and no byte goes past the room (a block of its
// own, which the sanitizer build checks).
TEST(CopyWithCrlf, FillsItsRoomWithWholeCharacters)
{
    for (size_t room : {2, 3, 4, 256})
        for (size_t lf_at = 0; lf_at < room + 2; ++lf_at) {
            std::string bytes(room + 2, 'a');
            bytes[lf_at] = '\n';
            std::vector<char> out(room);
            size_t used = 99;
            size_t taken = copy_with_crlf(bytes.data(), bytes.size(), out.data(), room, used);
            std::string want;
            for (size_t i = 0; i < taken; ++i)
                want += bytes[i] == '\n' ? "\r\n" : std::string(1, bytes[i]);
            SCOPED_TRACE("room " + std::to_string(room) + ", LF at " + std::to_string(lf_at));
            EXPECT_EQ(std::string(out.data(), used), want);
            // A call stops where less than two bytes of room are left.
            EXPECT_LE(used, room);
            EXPECT_GE(used + 1, room);
        }
    size_t used = 99;
    char out[2];
    EXPECT_EQ(copy_with_crlf("ab", 0, out, sizeof out, used), 0u);
    EXPECT_EQ(used, 0u);
}
