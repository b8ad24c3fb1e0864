// What the C++ code needs on DOS beyond the C functions: the command
// words for main, operator new and delete over malloc, the new handler,
// and the functions through which libstdc++'s containers report misuse,
// which end the run.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" char dos_command_tail[128];

int main(int argc, char** argv);

// The words of the command tail, split at blanks and tabs as COMMAND.COM
// leaves them: DOS expands no wildcards. The tail holds at most 126
// characters, so at most 63 words. main's status ends the process.
extern "C" [[noreturn]] void dos_main()
{
    static char text[128];
    static char* words[2 + 128 / 2];
    std::size_t length = static_cast<unsigned char>(dos_command_tail[0]);
    if (length > 126)
        length = 126;
    std::memcpy(text, dos_command_tail + 1, length);
    text[length] = '\0';
    int count = 0;
    words[count++] = const_cast<char*>("VOKT");
    auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    for (char* p = text; *p != '\0';) {
        while (is_blank(*p))
            *p++ = '\0';
        if (*p == '\0')
            break;
        words[count++] = p;
        while (*p != '\0' && !is_blank(*p))
            ++p;
    }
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

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
