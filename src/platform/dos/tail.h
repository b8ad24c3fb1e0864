// The words of VOKT.EXE's command line. DOS passes a program at most 126
// characters of its command tail; a shell that passes a longer line gives
// it whole in the environment variable CMDLINE. Plain C++, so that the
// host's tests can build it.
#pragma once

#include <cstddef>

// The most characters that DOS passes in a command tail.
constexpr size_t dos_tail_limit = 126;

// The text that holds the words: the tail when it is shorter than the
// limit; when it fills the limit (and so may have been cut), the full
// line after its first word, the program's name, provided that the shell
// gave one that goes on from where the tail is cut. nullptr when the line
// may have been cut and there is no such full line.
const char* command_words(const char* tail, size_t tail_length, const char* full_line);

// Splits text in place at blanks, tabs and carriage returns, as
// COMMAND.COM leaves them (DOS expands no wildcards): words[0] to
// words[count - 1] point into text. words has room for capacity, at least
// half the text's length rounded up; returns the count.
int split_words(char* text, char** words, size_t capacity);
