// Expansion of the command-line words: wildcard words become the names of
// the files they match, and words beginning with '!' remove the names that
// match them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lbr/directory.h"

struct Expansion {
    size_t count = 0;          // the names after the exclusions, kept or not
    bool searched_all = true;  // false when a wildcard's folder could not be
                               // searched, which standard error has told
};

// Replaces the words with their expansion past the exclusions: its first
// max_names names, and past them only the first whose type is refused, if
// any; the other words are expanded all the same when a folder cannot be
// searched. Memory that runs out on the way ends the run in the new
// handler (see program_entry).
Expansion expand_arguments(std::vector<std::string>& words);

bool has_wildcard(const std::string& word);
// The word with each '*' written out as '?' up to the end of its name (8
// characters) or type (3), the word's drive prefix and directory part kept.
std::string make_search_pattern(const std::string& word);
// Fills a file control block (fcb_size bytes) from a search pattern; false
// when the pattern cannot be searched.
bool build_fcb(const std::string& pattern, unsigned char* fcb);
// Writes the name of a record of the transfer area as NAME or NAME.EXT, as
// a name found (FieldText::found); `text` has room for name_text_size
// bytes.
void search_entry_to_text(const unsigned char* record, char* text);
// Whether a name matches an exclusion pattern, a drive prefix on one side
// only being compared with the start drive.
bool match_exclusion(const std::string& pattern, const std::string& name, int start_drive);
