// The library names of a run: completed from the command-line words,
// checked, and held in order for the library loop.
#pragma once

#include <string>
#include <vector>

constexpr int max_names = 128;

// A library as the run shows it (upper-cased) and as it was typed, which
// is the name it is opened by first.
struct LibraryName {
    std::string shown;
    std::string typed;
};

extern std::vector<LibraryName> name_table;
extern int name_count;

// The word upper-cased (a to z), with ".LBR" appended when its file name
// has no type.
std::string complete_name(const std::string& word);
// The word in its letters as typed, with ".LBR" appended when its file name
// has no type.
std::string complete_as_typed(const std::string& word);
// Whether the file name of a completed name has the type LBR: its text from
// its first '.' begins with ".LBR" (ONE.LBR.OLD), or its text from its last
// '.' does (ZCPR3.3.LBR).
bool has_library_type(const std::string& name);
// Where the file name of a name begins: after its drive prefix and its
// directory part, the text up to the last '/' or '\'.
size_t file_name_start(const std::string& name);

// Completes and checks every word and fills name_table. Writes the message
// of the first word refused, or of too many names, and returns false then.
bool accept_names(const std::vector<std::string>& words);
