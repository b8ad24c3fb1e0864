// Wildcard words searched by file control block, and exclusions matched
// as the search matches.
#include "cli/expand.h"

#include <cstring>
#include <string_view>

#include "cli/names.h"
#include "io/output.h"
#include "io/search.h"

namespace {

constexpr char all_files[] = "*.*";

bool is_exclusion(const std::string& word)
{
    return word.starts_with('!');
}

// Copies the bytes of a pattern's name or type into `field`, blank-filled,
// each as pattern_field_byte makes it; false when one is refused. Bytes
// past the field are dropped, though still tested.
bool fill_fcb_field(std::string_view text, unsigned char* field, size_t size)
{
    std::memset(field, ' ', size);
    for (size_t n = 0; n < text.size(); ++n) {
        unsigned char byte = pattern_field_byte(text[n]);
        if (byte == 0)
            return false;
        if (n < size)
            field[n] = byte;
    }
    return true;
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

// A file name's name and type; no '.', no type.
struct Fields {
    std::string_view name;
    std::string_view type;
};

// The file name of a name split into name and type at its first '.', as
// the search splits a pattern, or at its last, as the exclusions split a
// name (see type_dot). The search and the exclusions share it, so that an
// exclusion removes what the same pattern finds (ONE.LBR.* finds ONE.LBR).
Fields split_file_name(std::string_view name, bool at_first)
{
    size_t start = file_name_start(name);
    size_t dot = at_first ? type_dot(name) : last_type_dot(name);
    if (dot == std::string_view::npos)
        return {{name.data() + start, name.size() - start}, {}};
    size_t end = at_first ? name.find('.', dot + 1) : std::string_view::npos;
    if (end == std::string_view::npos)
        end = name.size();
    return {{name.data() + start, dot - start}, {name.data() + dot + 1, end - dot - 1}};
}

bool fields_match(Fields wanted, Fields given)
{
    return field_matches(wanted.name, given.name) && field_matches(wanted.type, given.type);
}

// Tells why a folder could not be searched, naming it as listings name
// their libraries; the current folder, with no name, as ".".
void report_search_failure(const std::string& folder, int error)
{
    std::string shown;
    make_shown_name(folder.empty() ? "." : folder, shown);
    err_cannot("search " + shown, error);
}

// The names of the run as the words give them, each one checked against
// every exclusion as it comes: all are counted, the first max_names kept,
// and past them only the first whose type is refused, for its message. So
// a run's memory does not grow with what a pattern finds.
struct Names {
    const std::vector<std::string>& exclusions;
    int start_drive;
    std::vector<std::string>& kept;
    size_t count = 0;
    bool refusal_kept = false;
};

void add_name(Names& names, std::string name)
{
    for (const std::string& exclusion : names.exclusions)
        if (match_exclusion(exclusion, name, names.start_drive))
            return;
    ++names.count;
    if (names.kept.size() < max_names) {
        names.kept.push_back(std::move(name));
    } else if (!names.refusal_kept && !is_library_word(name)) {
        names.kept.push_back(std::move(name));
        names.refusal_kept = true;
    }
}

// Tells that a wildcard word found nothing, and where names of any length
// may lack an 8.3 form, whether the search passed over some that the word
// would match but for it.
void report_no_match(const std::string& word, int drive, const std::string& directory)
{
    std::string_view file_name(word.data() + file_name_start(word), word.size() - file_name_start(word));
    bool longer = names_may_lack_8_3 && has_long_match(drive, directory, file_name);
    err_line("vokt: no file matches ", word,
             longer ? "; its own search sees 8.3 names only: give longer names as they are, or let the shell expand them"
                    : "");
}

// Adds the names that a wildcard word finds; false when its folder could
// not be searched. A word that finds nothing says so, when `tell_if_none`.
bool expand_wildcard(const std::string& word, Names& names, bool tell_if_none)
{
    int start_drive = names.start_drive;
    std::string pattern = make_search_pattern(word);
    unsigned char fcb[fcb_size];
    bool searchable = build_fcb(pattern, fcb);
    std::string prefix = drive_prefix(word);
    if (has_drive_prefix(word))
        select_drive(drive_of_letter(word[0]));
    size_t directory_start = drive_prefix_length(word);
    std::string directory = word.substr(directory_start, file_name_start(word) - directory_start);
    prefix += directory;
    int error = 0;
    bool found_any = false;
    if (searchable) {
        unsigned char transfer_area[transfer_area_size];
        char text[name_text_size];
        set_transfer_area(transfer_area);
        bool found = search_first(fcb, directory, &error);
        if (error != 0)
            report_search_failure(prefix, error);
        found_any = found;
        for (; found; found = search_next()) {
            search_entry_to_text(transfer_area, text);
            add_name(names, prefix + text);
        }
    }
    if (tell_if_none && !found_any && error == 0)
        report_no_match(word, has_drive_prefix(word) ? drive_of_letter(word[0]) : start_drive, directory);
    select_drive(start_drive);
    return error == 0;
}

// Whether a drive prefix's letter names the drive the run started on. A
// current folder that no drive names (no_drive) is named by no letter,
// not even by '@', whose number is no_drive's -1.
bool is_start_drive(char letter, int start_drive)
{
    return start_drive != no_drive && drive_of_letter(letter) == start_drive;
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
    std::string pattern = drive_prefix(word);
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
    int drive;
    if (has_drive_prefix(pattern)) {
        drive = drive_of_letter(pattern[0]);
        if (!is_drive(drive))
            return false;
    } else {
        drive = current_drive();
    }
    Fields fields = split_file_name(pattern, true);
    if (!fill_fcb_field(fields.name, fcb + fcb_name, dos_name_size)
        || !fill_fcb_field(fields.type, fcb + fcb_type, dos_type_size))
        return false;
    fcb[fcb_drive] = static_cast<unsigned char>(drive + 1);
    return true;
}

void search_entry_to_text(const unsigned char* record, char* text)
{
    field_text(record + fcb_name, record + fcb_type, FieldText::found, text);
}

bool match_exclusion(const std::string& pattern, const std::string& name, int start_drive)
{
    size_t p = 0;
    size_t n = 0;
    bool pattern_drive = has_drive_prefix(pattern);
    bool name_drive = has_drive_prefix(name);
    if (name_drive && !pattern_drive) {
        if (!is_start_drive(name[0], start_drive))
            return false;
        n = drive_prefix_length(name);
    } else if (pattern_drive && !name_drive) {
        if (!is_start_drive(pattern[0], start_drive))
            return false;
        p = drive_prefix_length(pattern);
    }
    if (!same_directory(pattern, p, name, n))
        return false;
    // What the same pattern finds, of a name that a search can find (ONE.LBR.*
    // finds ONE.LBR); and what it matches split as the name is, whatever
    // the name (ZCPR3.3.* matches ZCPR3.3.LBR).
    Fields given = split_file_name(name, false);
    ShortName short_form;
    bool findable = to_short_name(given.name.data(), short_form);
    return (findable && fields_match(split_file_name(pattern, true), given))
           || fields_match(split_file_name(pattern, false), given);
}

Expansion expand_arguments(std::vector<std::string>& words)
{
    Expansion expansion;
    std::vector<std::string> exclusions;
    for (const std::string& word : words)
        if (is_exclusion(word))
            exclusions.push_back(word.substr(1));
    std::vector<std::string> kept;
    Names names{exclusions, current_drive(), kept};
    for (const std::string& word : words) {
        if (is_exclusion(word))
            continue;
        if (!has_wildcard(word) || is_file_as_typed(word))
            add_name(names, word);
        else if (!expand_wildcard(word, names, true))
            expansion.searched_all = false;
    }
    // An exclusion as the first word stands for every file of the
    // directory less those: "*.*" is searched after every other word.
    if (!words.empty() && is_exclusion(words[0]) && !expand_wildcard(all_files, names, false))
        expansion.searched_all = false;
    words = std::move(kept);
    expansion.count = names.count;
    return expansion;
}
