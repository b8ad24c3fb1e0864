// The two listings of a loaded directory, with their totals.
#pragma once

#include <string_view>

// Shown in place of entry 0's name, which is blank.
constexpr std::string_view directory_label = "directory";

// Both are built [[gnu::noinline]]: not taken into the program entry,
// which the compiler makes short rather than fast, since it runs once.

// One line per active entry with sizes, first sector and stamps; chosen
// when entry 0 carries an update date.
void list_full();
// Four cells of names and sector counts to a line.
void list_brief();
