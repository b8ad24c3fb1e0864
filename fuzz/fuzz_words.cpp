// Any bytes as command-line words, split at NUL and newline bytes: the name
// checks, the search pattern and file control block of each word, the
// exclusion match of every pair, and the whole expansion.
#include <algorithm>
#include <string>
#include <vector>

#include "cli/expand.h"
#include "cli/names.h"
#include "io/search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size && words.size() < 64; ++i) {
        char c = static_cast<char>(data[i]);
        if (c == '\0' || c == '\n')
            words.emplace_back();
        else
            words.back() += c;
    }
    for (const std::string& word : words) {
        std::string name = upper_completed_name(word);
        has_library_type(name);
        std::string pattern = make_search_pattern(word);
        // A '*' writes out at most the eight places of a name.
        size_t stars = static_cast<size_t>(std::count(word.begin(), word.end(), '*'));
        if (pattern.size() > word.size() + 7 * stars)
            __builtin_trap();
        unsigned char fcb[fcb_size];
        build_fcb(pattern, fcb);
        for (const std::string& other : words)
            match_exclusion(word, other, 0);
    }
    std::vector<std::string> expanded = words;
    expand_arguments(expanded);
    if (current_drive() != 0)
        __builtin_trap();
    return 0;
}
