// What both listings do with a loaded directory: walk its entries in
// order, show the active ones, count the others, and end with the totals.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lbr/load.h"

struct Totals {
    uint32_t deleted_bytes = 0;  // of the deleted members, in whole sectors
    uint16_t active = 0;
    uint16_t deleted = 0;
    uint16_t empty = 0;
};

// Hands every active entry, with its number, to show_active, and counts
// the deleted and empty ones; an entry of any other status is passed over.
template <class ShowActive>
Totals walk_directory(ShowActive show_active)
{
    Totals totals;
    for (size_t i = 0; i < entry_count; ++i) {
        DirectoryEntry entry = entry_at(*library_directory, i);
        switch (entry.status) {
        case status_active:
            ++totals.active;
            show_active(i, entry);
            break;
        case status_deleted:
            totals.deleted_bytes += uint32_t{entry.length} * sector_size;
            ++totals.deleted;
            break;
        case status_empty:
            ++totals.empty;
            break;
        default:
            break;
        }
    }
    return totals;
}

// The lines that end a listing, after the newline of its last line: the
// bytes of deleted members or an empty line, then the bytes used and the
// counts.
void print_totals(uint32_t used_bytes, const Totals& totals);
