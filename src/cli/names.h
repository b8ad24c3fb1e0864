// The library names of a run: completed from the command-line words,
// checked, and held in order for the library loop.
#pragma once

#include <string>
#include <vector>

constexpr int max_names = 128;

// The libraries of the run as typed, completed: the names they are opened
// by first.
extern std::vector<std::string> name_table;
extern int name_count;

// The name that messages and listings show for a library: upper-cased, as
// the system opens it (DOS cuts each part to 8.3). Written into `shown`,
// which the caller reuses from library to library.
void make_shown_name(const std::string& typed, std::string& shown);

// The word upper-cased (a to z), with ".LBR" appended when its file name
// has no type.
std::string upper_completed_name(const std::string& word);
// The word in its letters as typed, with ".LBR" appended when its file name
// has no type.
std::string complete_as_typed(const std::string& word);
// Whether the file name of a completed name has the type LBR: its text from
// its first '.' begins with ".LBR" (ONE.LBR.OLD), or its text from its last
// '.' does (ZCPR3.3.LBR).
bool has_library_type(const std::string& name);

// Whether a word names a library: its completed name has the type LBR.
bool is_library_word(const std::string& word);

// Completes and checks every word and fills name_table; `count` is the
// number of names of the run, of which `words` may hold only the first
// max_names and the first refused. Writes the message of the first word
// refused, or of too many names, and returns false then.
bool accept_names(const std::vector<std::string>& words, size_t count);
