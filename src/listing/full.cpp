#include "lbr/load.h"
#include "listing/datetime.h"
#include "listing/listing.h"
#include "platform/output.h"
#include "platform/platform.h"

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

void list_full()
{
    uint32_t used_bytes = 0;
    uint32_t deleted_bytes = 0;
    uint16_t active = 0;
    uint16_t deleted = 0;
    uint16_t empty = 0;
    char name[name_text_size];

    out_printf<"\nFilename       Bytes  Sectors  Index">();
    out_printf<"   --- Created ---    --- Updated ---">();
    for (size_t i = 0; i < entry_count; ++i) {
        DirectoryEntry entry = entry_at(*library_directory, i);
        switch (entry.status) {
        case status_active: {
            uint32_t bytes = member_bytes(entry);
            entry_name_to_text(entry.name, entry.filetype, name);
            if (i == 0)
                out_printf<"\n%s    %7lu   %6u  %5u">(directory_label,
                           static_cast<unsigned long>(uint32_t{entry.length} * sector_size),
                           unsigned{entry.length}, unsigned{entry.index});
            else
                out_printf<"\n%-12s %7lu   %6u  %5u">(name, static_cast<unsigned long>(bytes),
                           unsigned{entry.length}, unsigned{entry.index});
            print_stamps(entry);
            used_bytes += bytes;
            ++active;
            break;
        }
        case status_deleted:
            deleted_bytes += uint32_t{entry.length} * sector_size;
            ++deleted;
            break;
        case status_empty:
            ++empty;
            break;
        default:
            break;
        }
    }
    if (deleted_bytes != 0)
        out_printf<"\n(%6lu bytes unused)">(static_cast<unsigned long>(deleted_bytes));
    else
        out_printf<"\n">();
    out_printf<"\n%7lu bytes used;">(static_cast<unsigned long>(used_bytes));
    out_printf<"%5u active entries; %5u deleted; %5u empty.\n">(unsigned{active}, unsigned{deleted}, unsigned{empty});
}
