// The grammar of names, the one home of its rules for every layer: the
// drive prefix, the separators, where a file name starts, the type's dot,
// the 8.3 fields and the bytes that each may hold, upper-casing, and the
// text of a name. platform.h includes it.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// File names as DOS spells them: a name of up to 8 characters and a type
// of up to 3; as text, NAME.EXT and its terminator.
constexpr size_t dos_name_size = 8;
constexpr size_t dos_type_size = 3;
constexpr size_t name_text_size = dos_name_size + 1 + dos_type_size + 1;

// Upper-casing as DOS did it: the letters a to z only, every other byte
// unchanged.
constexpr char ascii_upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string ascii_upper(std::string text)
{
    for (char& c : text)
        c = ascii_upper(c);
    return text;
}

// A text has a drive prefix when its second character is ':'; its first
// character is then the drive letter.
constexpr bool has_drive_prefix(std::string_view text)
{
    return text.size() >= 2 && text[1] == ':';
}

constexpr size_t drive_prefix_length(std::string_view text)
{
    return has_drive_prefix(text) ? 2 : 0;
}

// A text's drive prefix, its letter upper-cased; empty where it has none.
inline std::string drive_prefix(std::string_view text)
{
    if (!has_drive_prefix(text))
        return {};
    return {ascii_upper(text[0]), ':'};
}

// Paths may use either separator, as on DOS.
constexpr bool is_path_separator(char c)
{
    return c == '/' || c == '\\';
}

// Whether a directory text may have a file name put right after it: empty,
// the current folder, or ending in a separator.
constexpr bool is_directory_prefix(std::string_view directory)
{
    return directory.empty() || is_path_separator(directory.back());
}

// Where the text after the last separator at or past `from` begins; `from`
// where there is none.
constexpr size_t past_last_separator(std::string_view text, size_t from)
{
    assert(from <= text.size());
    for (size_t i = text.size(); i > from; --i)
        if (is_path_separator(text[i - 1]))
            return i;
    return from;
}

// Where the file name of a name begins: after its drive prefix and its
// directory part, which runs to the last separator.
constexpr size_t file_name_start(std::string_view name)
{
    return past_last_separator(name, drive_prefix_length(name));
}

// Windows begins some paths with a prefix of its own, \\?\ or \\.\,
// whose '?' is no wildcard; the length of that prefix, 0 for any other path.
constexpr size_t windows_prefix_length(std::string_view path)
{
    if (path.size() >= 4 && is_path_separator(path[0]) && is_path_separator(path[1])
        && (path[2] == '?' || path[2] == '.') && is_path_separator(path[3]))
        return 4;
    return 0;
}

// The length of the system's own prefix of a path: Windows's, none on
// every other system.
constexpr size_t system_prefix_length([[maybe_unused]] std::string_view path)
{
#ifdef _WIN32
    return windows_prefix_length(path);
#else
    return 0;
#endif
}

// The dot that begins a file name's type, by two rules, each for its use:
// - the search's: the first '.' of the file name, as DOS splits a pattern
//   (the type then ends at the next '.'; what follows does not count);
// - the name check's and the exclusions': the last '.' as well, so that
//   ZCPR3.3.LBR, whose first '.' begins a type of "3", is a library, and
//   an exclusion sees ONE.LBR.OLD as of the type OLD.
// Each is npos where the file name has no '.'.
constexpr size_t type_dot(std::string_view name)
{
    return name.find('.', file_name_start(name));
}

constexpr size_t last_type_dot(std::string_view name)
{
    size_t dot = name.rfind('.');  // npos, where there is none, is past every start
    return dot >= file_name_start(name) ? dot : std::string_view::npos;
}

// The bytes of an 8.3 field, by two rules side by side:
// - a pattern's, for the search's block: upper-cased and then its top bit
//   cleared, as DOS compares names (so \xC1*.LBR finds what A*.LBR finds);
//   a byte that is then 0x20 or below, a blank or a control character,
//   refuses the pattern. The byte for the field, or 0 where refused.
// - a file's name: printable ASCII, but none of the characters that a word
//   gives another meaning (a drive, a directory, a wildcard), so that the
//   name found comes back through a word to the same file.
constexpr unsigned char pattern_field_byte(char c)
{
    unsigned char byte = static_cast<unsigned char>(ascii_upper(c)) & 0x7F;
    return byte <= ' ' ? 0 : byte;
}

constexpr bool is_file_name_field_byte(char c)
{
    return c > ' ' && c <= '~' && !is_path_separator(c) && c != ':' && c != '*' && c != '?';
}

// The text of a blank-filled name and type, NAME or NAME.EXT, by two rules:
// - a library member's: whatever its library holds, upper-cased, a blank
//   inside the name skipped and the name going on after it, and bytes above
//   127 kept, since CP/M tools set their top bits;
// - a name that a directory search found: each field ending at its first
//   blank and every byte with its top bit cleared, since a directory entry
//   of DOS holds no blank inside a name and no top bit that belongs to it.
// The type ends at its first blank; a type that begins with one is none.
// `text` has room for name_text_size bytes. A NUL among the bytes ends
// the text there, as it ends a C string. Returns the text's length.
enum class FieldText { member, found };

inline size_t field_text(const uint8_t* name, const uint8_t* type, FieldText rule, char* text)
{
    size_t length = 0;
    auto put = [&](uint8_t byte) {
        text[length++] = rule == FieldText::member ? ascii_upper(static_cast<char>(byte)) : static_cast<char>(byte & 0x7F);
    };
    for (size_t i = 0; i < dos_name_size; ++i) {
        if (name[i] != ' ')
            put(name[i]);
        else if (rule == FieldText::found)
            break;
    }
    if (type[0] != ' ') {
        text[length++] = '.';
        for (size_t i = 0; i < dos_type_size && type[i] != ' '; ++i)
            put(type[i]);
    }
    text[length] = '\0';
    return std::strlen(text);
}
