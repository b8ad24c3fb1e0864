// What the C++ code needs on DOS beyond the C functions: the command
// words for main, operator new and delete over malloc, the new handler,
// and the functions through which libstdc++'s containers report misuse,
// which end the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/dos/psp.h"
#include "platform/dos/tail.h"

int main(int argc, char** argv);

namespace {

// A byte outside the data segment.
char far_byte(uint16_t segment, uint16_t offset)
{
    char byte;
    asm volatile("mov %1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(byte) : "r"(segment), "r"(uint32_t{offset}));
    return byte;
}

// The environment's segment is at PSP:002Ch; its variables are NAME=value
// texts, each ending in a NUL, the last followed by another NUL.
constexpr uint16_t environment_segment = 0x2C;
constexpr uint16_t environment_limit = 0x8000;

// The value of a variable of the environment, copied, or nullptr.
const char* environment_value(const char* name)
{
    uint16_t segment = static_cast<uint16_t>(far_byte(dos_psp, environment_segment) & 0xFF) |
                       static_cast<uint16_t>(far_byte(dos_psp, environment_segment + 1) << 8);
    std::size_t name_length = std::strlen(name);
    uint16_t at = 0;
    while (at < environment_limit && far_byte(segment, at) != '\0') {
        uint16_t end = at;
        while (end < environment_limit && far_byte(segment, end) != '\0')
            ++end;
        bool match = end - at > name_length && far_byte(segment, at + name_length) == '=';
        for (std::size_t i = 0; match && i < name_length; ++i)
            match = far_byte(segment, static_cast<uint16_t>(at + i)) == name[i];
        if (match) {
            uint16_t from = static_cast<uint16_t>(at + name_length + 1);
            char* value = new char[end - from + 1];
            for (uint16_t i = from; i < end; ++i)
                value[i - from] = far_byte(segment, i);
            value[end - from] = '\0';
            return value;
        }
        at = static_cast<uint16_t>(end + 1);
    }
    return nullptr;
}

// Written by DOS itself (function 40h, standard error), with the CR LF of
// a text stream: the runtime stands below the system layer.
[[noreturn]] void refuse_cut_line()
{
    static const char text[] = "vokt: the command line fills all 126 characters that DOS passes, and may have been cut\r\n";
    constexpr uint16_t standard_error = 2;
    constexpr uint16_t length = sizeof text - 1;
    uint16_t ax = 0x4000;
    asm volatile("int $0x21" : "+a"(ax) : "b"(standard_error), "c"(length), "d"(text) : "memory", "cc");
    std::exit(1);
}

} // namespace

// The words of the command line, then main, whose status ends the process.
extern "C" [[noreturn]] void dos_main()
{
    static char tail[dos_tail_limit + 2];
    std::size_t length = static_cast<unsigned char>(dos_command_tail[0]);
    if (length > dos_tail_limit + 1)
        length = dos_tail_limit + 1;
    std::memcpy(tail, dos_command_tail + 1, length);
    tail[length] = '\0';
    const char* full_line = length < dos_tail_limit ? nullptr : environment_value("CMDLINE");
    const char* given = command_words(tail, length, full_line);
    if (given == nullptr)
        refuse_cut_line();
    std::size_t size = std::strlen(given);
    char* text = new char[size + 1];
    std::memcpy(text, given, size + 1);
    std::size_t capacity = (size + 1) / 2;
    char** words = new char*[capacity + 2];
    words[0] = const_cast<char*>("VOKT");
    int count = 1 + split_words(text, words + 1, capacity);
    words[count] = nullptr;
    std::exit(main(count, words));
}

namespace {

std::new_handler current_handler = nullptr;

// Without exceptions, memory that cannot be had ends the run in the new
// handler, which the program entry sets.
void* allocate(std::size_t size)
{
    for (;;) {
        if (void* memory = std::malloc(size == 0 ? 1 : size))
            return memory;
        if (current_handler == nullptr)
            std::abort();
        current_handler();
    }
}

} // namespace

namespace std {

new_handler set_new_handler(new_handler handler) noexcept
{
    new_handler previous = current_handler;
    current_handler = handler;
    return previous;
}

new_handler get_new_handler() noexcept
{
    return current_handler;
}

// A request larger than memory can hold: memory has run out.
void __throw_bad_alloc()
{
    if (current_handler != nullptr)
        current_handler();
    std::abort();
}

void __throw_bad_array_new_length()
{
    __throw_bad_alloc();
}

void __throw_length_error(const char*)
{
    __throw_bad_alloc();
}

void __throw_logic_error(const char*)
{
    std::abort();
}

void __throw_out_of_range_fmt(const char*, ...)
{
    std::abort();
}

} // namespace std

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

// The unsized forms: the compiler calls no sized delete here.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
