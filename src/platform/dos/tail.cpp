// DOS's command tail, or the full line that a shell gave in CMDLINE, split
// into the program's words.
#include "platform/dos/tail.h"

#include <cstring>

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

const char* skip_blanks(const char* text)
{
    while (*text != '\0' && is_blank(*text))
        ++text;
    return text;
}

} // namespace

const char* command_words(const char* tail, size_t tail_length, const char* full_line)
{
    if (tail_length < dos_tail_limit)
        return tail;
    if (full_line == nullptr)
        return nullptr;
    const char* words = full_line;
    while (*words != '\0' && !is_blank(*words))
        ++words;
    // The shell's line must go on as the tail does, or it is another's.
    const char* from_tail = skip_blanks(tail);
    const char* from_line = skip_blanks(words);
    size_t length = std::strlen(from_tail);
    // A matching start is enough, as the line may run on where the tail stops; the length test
    // keeps memcmp within from_line.
    if (std::strlen(from_line) < length || std::memcmp(from_line, from_tail, length) != 0)
        return nullptr;
    return words;
}

int split_words(char* text, char** words, size_t capacity)
{
    size_t count = 0;
    for (char* p = text; *p != '\0';) {
        // The first blank after a word becomes its terminator; blanks at the end lead to the NUL,
        // so no empty word is counted.
        while (is_blank(*p))
            *p++ = '\0';
        if (*p == '\0' || count == capacity)
            break;
        words[count++] = p;
        while (*p != '\0' && !is_blank(*p))
            ++p;
    }
    return static_cast<int>(count);
}
