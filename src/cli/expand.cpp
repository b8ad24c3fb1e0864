#include "cli/expand.h"

#include <cstring>
#include <string_view>

#include "cli/names.h"
#include "io/search.h"

namespace {

constexpr char all_files[] = "*.*";
constexpr int first_drive = 'A';
constexpr int last_drive = 'Z';

bool is_exclusion(const std::string& word)
{
    return !word.empty() && word[0] == '!';
}

size_t drive_prefix_length(const std::string& text)
{
    return has_drive_prefix(text) ? 2 : 0;
}

// Copies name characters from `pattern` at `position` up to the next '.' or
// the end into `field`, blank-filled; false when one of them is a blank or
// control character.
bool fill_fcb_field(const std::string& pattern, size_t& position, unsigned char* field, size_t size)
{
    std::memset(field, ' ', size);
    for (size_t n = 0; position < pattern.size() && pattern[position] != '.'; ++position, ++n) {
        unsigned char c = static_cast<unsigned char>(ascii_upper(pattern[position])) & 0x7F;
        if (c <= ' ')
            return false;
        if (n < size)
            field[n] = c;
    }
    return true;
}

void append_search_field(const unsigned char* field, size_t size, char* text, size_t& length)
{
    for (size_t i = 0; i < size && field[i] != ' '; ++i)
        text[length++] = static_cast<char>(field[i] & 0x7F);
}

bool same_letter(char a, char b)
{
    return ascii_upper(a) == ascii_upper(b);
}

// Compares the directory parts of an exclusion pattern and a name, from
// `p` and `n` up to the last separator of each: equal without regard to
// case, with '/' and '\' the same. Leaves `p` and `n` on the file names.
bool same_directory(const std::string& pattern, size_t& p, const std::string& name, size_t& n)
{
    size_t pattern_end = file_name_start(pattern);
    size_t name_end = file_name_start(name);
    if (pattern_end - p != name_end - n)
        return false;
    for (; p < pattern_end; ++p, ++n)
        if (!same_letter(pattern[p], name[n]) && !(is_path_separator(pattern[p]) && is_path_separator(name[n])))
            return false;
    return true;
}

// One field of a file name, its name or its type, matched as the search
// matches it: '?' takes one character or the end of the field, '*' the
// rest of the field, any other character must be the same letter.
bool field_matches(std::string_view pattern, std::string_view name)
{
    size_t n = 0;
    for (char c : pattern) {
        if (c == '*')
            return true;
        if (c == '?') {
            if (n < name.size())
                ++n;
            continue;
        }
        if (n == name.size() || !same_letter(c, name[n]))
            return false;
        ++n;
    }
    return n == name.size();
}

// A file name split at its last '.' into name and type; no '.', no type.
struct Fields {
    std::string_view name;
    std::string_view type;
};

Fields fields_of(std::string_view file_name)
{
    size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos)
        return {file_name, {}};
    return {file_name.substr(0, dot), file_name.substr(dot + 1)};
}

void expand_wildcard(const std::string& word, int start_drive, std::vector<std::string>& expanded)
{
    std::string pattern = make_search_pattern(word);
    unsigned char fcb[fcb_size];
    bool searchable = build_fcb(pattern, fcb);
    std::string prefix;
    if (has_drive_prefix(word)) {
        char letter = ascii_upper(word[0]);
        prefix = {letter, ':'};
        select_drive(letter - first_drive);
    }
    size_t directory_start = drive_prefix_length(word);
    std::string directory = word.substr(directory_start, file_name_start(word) - directory_start);
    prefix += directory;
    if (searchable) {
        unsigned char transfer_area[transfer_area_size];
        char text[name_text_size];
        set_transfer_area(transfer_area);
        bool found = search_first(fcb, directory);
        // Room for every name at once: a list that doubled as it grew would
        // hold two copies of itself for a moment.
        expanded.reserve(expanded.size() + search_entries_left() + (found ? 1 : 0));
        for (; found; found = search_next()) {
            search_entry_to_text(transfer_area, text);
            expanded.push_back(prefix + text);
        }
    }
    select_drive(start_drive);
}

} // namespace

bool has_wildcard(const std::string& word)
{
    return word.find_first_of("*?", system_prefix_length(word)) != std::string::npos;
}

std::string make_search_pattern(const std::string& word)
{
    size_t name_start = file_name_start(word);
    size_t prefix_length = drive_prefix_length(word);
    std::string pattern;
    if (prefix_length > 0)
        pattern = {ascii_upper(word[0]), ':'};
    pattern.append(word, prefix_length, name_start - prefix_length);

    // Each field of the file name, the name and every part after a '.',
    // is filled on its own: a '*' writes '?' up to the end of its field.
    size_t field_start = pattern.size();
    size_t field_size = dos_name_size;
    for (size_t i = name_start; i < word.size(); ++i) {
        char c = word[i];
        if (c == '.') {
            pattern += c;
            field_start = pattern.size();
            field_size = dos_type_size;
        } else if (c == '*') {
            while (pattern.size() - field_start < field_size)
                pattern += '?';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

bool build_fcb(const std::string& pattern, unsigned char* fcb)
{
    std::memset(fcb, 0, fcb_size);
    size_t position = 0;
    int drive_number;
    if (has_drive_prefix(pattern)) {
        char letter = ascii_upper(pattern[0]);
        if (letter < first_drive || letter > last_drive)
            return false;
        drive_number = letter - first_drive + 1;
        position = 2;
    } else {
        drive_number = current_drive() + 1;
    }
    size_t separator = pattern.find_last_of("/\\");
    if (separator != std::string::npos && separator >= position)
        position = separator + 1;
    if (!fill_fcb_field(pattern, position, fcb + fcb_name, dos_name_size))
        return false;
    if (position < pattern.size())
        ++position;
    if (!fill_fcb_field(pattern, position, fcb + fcb_type, dos_type_size))
        return false;
    fcb[fcb_drive] = static_cast<unsigned char>(drive_number);
    return true;
}

void search_entry_to_text(const unsigned char* record, char* text)
{
    size_t length = 0;
    append_search_field(record + fcb_name, dos_name_size, text, length);
    if (record[fcb_type] != ' ') {
        text[length++] = '.';
        append_search_field(record + fcb_type, dos_type_size, text, length);
    }
    text[length] = '\0';
}

bool match_exclusion(const std::string& pattern, const std::string& name, int start_drive)
{
    size_t p = 0;
    size_t n = 0;
    bool pattern_drive = has_drive_prefix(pattern);
    bool name_drive = has_drive_prefix(name);
    if (name_drive && !pattern_drive) {
        if (ascii_upper(name[0]) - first_drive != start_drive)
            return false;
        n = 2;
    } else if (pattern_drive && !name_drive) {
        if (ascii_upper(pattern[0]) - first_drive != start_drive)
            return false;
        p = 2;
    }
    if (!same_directory(pattern, p, name, n))
        return false;
    Fields wanted = fields_of(std::string_view(pattern).substr(p));
    Fields given = fields_of(std::string_view(name).substr(n));
    return field_matches(wanted.name, given.name) && field_matches(wanted.type, given.type);
}

void expand_arguments(std::vector<std::string>& words)
{
    int start_drive = current_drive();
    std::vector<std::string> expanded;
    std::vector<std::string> exclusions;
    for (const std::string& word : words) {
        if (is_exclusion(word))
            exclusions.push_back(word.substr(1));
        else if (!has_wildcard(word) || is_file_as_typed(word))
            expanded.push_back(word);
        else
            expand_wildcard(word, start_drive, expanded);
    }
    // An exclusion as the first word stands for every file of the
    // directory less those: "*.*" is searched after every other word.
    if (!words.empty() && is_exclusion(words[0]))
        expand_wildcard(all_files, start_drive, expanded);
    for (const std::string& exclusion : exclusions)
        std::erase_if(expanded, [&](const std::string& name) { return match_exclusion(exclusion, name, start_drive); });
    words = std::move(expanded);
}
