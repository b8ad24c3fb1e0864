// The totals that end both listings: the bytes of deleted members, the
// bytes in use, and the counts of active, deleted and empty entries.
#include "io/output.h"
#include "listing/walk.h"

void print_totals(uint32_t used_bytes, const Totals& totals)
{
    if (totals.deleted_bytes != 0)
        out_printf<"(%6lu bytes unused)\n">(totals.deleted_bytes);
    else
        out_printf<"\n">();
    out_printf<"%7lu bytes used;">(used_bytes);
    out_printf<"%5u active entries; %5u deleted; %5u empty.\n">(totals.active, totals.deleted, totals.empty);
}
