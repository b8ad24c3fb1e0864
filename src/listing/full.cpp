// The full listing, for a library whose directory entry carries an update
// date: one line per active entry with its bytes, sectors, first sector
// and the creation and update stamps, then the totals.
#include <string_view>

#include "io/output.h"
#include "listing/datetime.h"
#include "listing/listing.h"
#include "listing/walk.h"

namespace {

void print_stamps(const DirectoryEntry& entry)
{
    if (entry.create_date != 0) {
        print_date(entry.create_date);
        print_time(entry.create_time);
    } else if (entry.update_date != 0) {
        out_printf<"%19s">(" ");
    }
    if (entry.update_date != 0) {
        print_date(entry.update_date);
        print_time(entry.update_time);
    }
}

// The bytes a member holds: its sectors less the pad bytes of the last one,
// and never less than nothing.
uint32_t member_bytes(const DirectoryEntry& entry)
{
    uint32_t sector_bytes = uint32_t{entry.length} * sector_size;
    return entry.pad_count > sector_bytes ? 0 : sector_bytes - entry.pad_count;
}

} // namespace

[[gnu::noinline]] void list_full()
{
    uint32_t used_bytes = 0;
    char name[name_text_size];

    out_printf<"\nFilename       Bytes  Sectors  Index">();
    out_printf<"   --- Created ---    --- Updated ---">();
    Totals totals = walk_directory([&](size_t i, const DirectoryEntry& entry) {
        // The directory's own line shows its whole sectors.
        uint32_t shown_bytes = i == 0 ? uint32_t{entry.length} * sector_size : member_bytes(entry);
        std::string_view text(name, entry_name_to_text(entry.name, entry.filetype, name));
        out_printf<"\n%-12s %7lu   %6u  %5u">(i == 0 ? directory_label : text, shown_bytes, entry.length,
                                               entry.index);
        print_stamps(entry);
        used_bytes += shown_bytes;
    });
    out_printf<"\n">();
    print_totals(used_bytes, totals);
}
