// The two listings of a loaded directory, with their totals.
#pragma once

#include <cstdint>

#include "lbr/directory.h"

// One line per active entry with sizes, first sector and stamps; chosen
// when entry 0 carries an update date.
void list_full();
// Four cells of names and sector counts to a line.
void list_brief();

// The bytes a member holds: its sectors less the pad bytes of the last one,
// and never less than nothing.
uint32_t member_bytes(const DirectoryEntry& entry);
