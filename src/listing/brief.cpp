// The brief listing, for a library whose directory entry has no update
// date: four cells a line of names and sector counts, then the totals.
#include <string_view>

#include "io/output.h"
#include "listing/listing.h"
#include "listing/walk.h"

namespace {

constexpr int cells_per_line = 4;

} // namespace

[[gnu::noinline]] void list_brief()
{
    int cells_to_come = cells_per_line;
    bool line_ended = false;
    uint32_t sector_total = 0;
    char name[name_text_size];

    out_printf<"\n">();
    for (int i = 0; i < cells_per_line; ++i)
        out_printf<"Name      Sectors  ">();
    out_printf<"\n\n">();
    Totals totals = walk_directory([&](size_t i, const DirectoryEntry& entry) {
        line_ended = false;
        sector_total += entry.length;
        std::string_view text(name, entry_name_to_text(entry.name, entry.filetype, name));
        // %4u: a length is unsigned, so that one of 32768 sectors or more
        // shows as its number.
        out_printf<"%-12s %4u  ">(i == 0 ? directory_label : text, entry.length);
        if (--cells_to_come == 0) {
            cells_to_come = cells_per_line;
            out_printf<"\n">();
            line_ended = true;
        }
    });
    if (!line_ended)
        out_printf<"\n">();
    print_totals(static_cast<uint32_t>(sector_total * sector_size), totals);
}
