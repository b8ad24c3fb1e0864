#include "lbr/load.h"
#include "listing/listing.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace {

constexpr int cells_per_line = 4;

} // namespace

void list_brief()
{
    int cells_to_come = cells_per_line;
    bool line_ended = false;
    uint32_t sector_total = 0;
    uint32_t deleted_bytes = 0;
    uint16_t active = 0;
    uint16_t deleted = 0;
    uint16_t empty = 0;
    char name[name_text_size];

    out_printf<"\n">();
    for (int i = 0; i < cells_per_line; ++i)
        out_printf<"Name      Sectors  ">();
    out_printf<"\n\n">();
    for (size_t i = 0; i < entry_count; ++i) {
        DirectoryEntry entry = entry_at(*library_directory, i);
        switch (entry.status) {
        case status_active:
            line_ended = false;
            ++active;
            sector_total += entry.length;
            entry_name_to_text(entry.name, entry.filetype, name);
            out_printf<"%-12s %4u  ">(i == 0 ? directory_label : name, unsigned{entry.length});
            if (--cells_to_come == 0) {
                cells_to_come = cells_per_line;
                out_printf<"\n">();
                line_ended = true;
            }
            break;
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
    if (!line_ended)
        out_printf<"\n">();
    if (deleted_bytes != 0)
        out_printf<"(%6lu bytes unused)\n">(static_cast<unsigned long>(deleted_bytes));
    else
        out_printf<"\n">();
    out_printf<"%7lu bytes used;">(static_cast<unsigned long>(static_cast<uint32_t>(sector_total * sector_size)));
    out_printf<"%5u active entries; %5u deleted; %5u empty.\n">(unsigned{active}, unsigned{deleted}, unsigned{empty});
}
