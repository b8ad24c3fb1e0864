// The directory search: every name that the block matches, once, in the
// order of the blank-filled names (name, then type), one per call, written
// into the transfer area as a 32-byte record, the first.
#include "io/search.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

unsigned char* transfer_area = nullptr;
std::vector<ShortName> matches;
size_t next_match = 0;

constexpr size_t short_name_size = sizeof(ShortName::bytes);

bool fcb_matches(const unsigned char* fcb, const ShortName& name)
{
    for (size_t i = 0; i < short_name_size; ++i) {
        unsigned char wanted = fcb[fcb_name + i];
        if (wanted != '?' && wanted != name.bytes[i])
            return false;
    }
    return true;
}

bool name_less(const ShortName& a, const ShortName& b)
{
    return std::memcmp(a.bytes, b.bytes, short_name_size) < 0;
}

bool present_next()
{
    if (next_match >= matches.size()) {
        // Done: the list's memory goes back for what the run does next.
        matches = std::vector<ShortName>();
        next_match = 0;
    }
    if (transfer_area == nullptr || next_match >= matches.size())
        return false;
    unsigned char* record = transfer_area;
    std::memset(record, 0, search_record_size);
    std::memcpy(record + fcb_name, matches[next_match].bytes, short_name_size);
    ++next_match;
    return true;
}

// Copies a file's name or type into its blank-filled field, upper-cased;
// false for a byte that is_file_name_field_byte refuses.
bool fill_field(const char* text, size_t length, unsigned char* field)
{
    for (size_t i = 0; i < length; ++i) {
        if (!is_file_name_field_byte(text[i]))
            return false;
        field[i] = static_cast<unsigned char>(ascii_upper(text[i]));
    }
    return true;
}

bool name_equal(const ShortName& a, const ShortName& b)
{
    return std::memcmp(a.bytes, b.bytes, short_name_size) == 0;
}

bool is_match(const unsigned char* fcb, const char* file_name, const char* short_name, ShortName& name)
{
    bool has_short_name = to_short_name(file_name, name) || (*short_name != '\0' && to_short_name(short_name, name));
    return has_short_name && fcb_matches(fcb, name);
}

// Only the matches are kept, so that a folder of many files costs only
// what matches.
void keep_if_matching(const char* file_name, const char* short_name, void* fcb)
{
    ShortName name;
    if (is_match(static_cast<const unsigned char*>(fcb), file_name, short_name, name))
        matches.push_back(name);
}

} // namespace

// A name that holds a ':' or a separator, which type_dot would read as a
// drive prefix or a directory part, fails on those bytes all the same.
bool to_short_name(const char* file_name, ShortName& name)
{
    std::string_view text(file_name);
    size_t dot = type_dot(text);
    bool has_type = dot != text.npos;
    size_t name_length = has_type ? dot : text.size();
    std::string_view type = has_type ? text.substr(dot + 1) : std::string_view();
    if (name_length < 1 || name_length > dos_name_size || type.size() > dos_type_size
        || (has_type && type.empty()) || type.find('.') != type.npos)
        return false;
    std::memset(name.bytes, ' ', sizeof name.bytes);
    return fill_field(file_name, name_length, name.bytes)
           && fill_field(type.data(), type.size(), name.bytes + dos_name_size);
}

void set_transfer_area(unsigned char* area)
{
    transfer_area = area;
}

// The folder is read once, its matches kept as they come.
bool search_first(const unsigned char* fcb, const std::string& directory, int* error)
{
    matches.clear();
    next_match = 0;
    *error = list_regular_files(fcb[fcb_drive] - 1, directory, keep_if_matching, const_cast<unsigned char*>(fcb));
    // Names that differ only in letter case stand for one upper-cased name.
    std::sort(matches.begin(), matches.end(), name_less);
    matches.erase(std::unique(matches.begin(), matches.end(), name_equal), matches.end());
    return present_next();
}

bool search_next()
{
    return present_next();
}

size_t search_entries_left()
{
    return matches.size() - next_match;
}

namespace {

struct LongMatch {
    std::string_view pattern;
    bool found = false;
};

void note_long_match(const char* file_name, const char* short_name, void* context)
{
    LongMatch& match = *static_cast<LongMatch*>(context);
    ShortName name;
    if (match.found || to_short_name(file_name, name) || (*short_name != '\0' && to_short_name(short_name, name)))
        return;
    match.found = glob_matches(match.pattern, file_name);
}

} // namespace

// On a mismatch after a '*', that '*' takes one character more, so the
// work is at most the product of the lengths.
bool glob_matches(std::string_view pattern, std::string_view name)
{
    size_t p = 0;
    size_t n = 0;
    size_t star = std::string_view::npos;
    size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || ascii_upper(pattern[p]) == ascii_upper(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool has_long_match(int drive, const std::string& directory, std::string_view pattern)
{
    LongMatch match{pattern};
    list_regular_files(drive, directory, note_long_match, &match);
    return match.found;
}
