// Any bytes as a library file: load the directory and list it as entry 0
// chooses.
#include <cstdlib>

#include "cli/run.h"
#include "lbr/load.h"
#include "listing/listing.h"
#include "memory_system.h"
#include "platform/output.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool allocated = false;
    if (!allocated) {
        allocate_working_storage(std::calloc);
        allocated = true;
    }
    memory_file_set(data, size);
    if (read_directory("FUZZ.LBR") == 1) {
        if (entry_count < 4 || entry_count > max_entries || entry_count % 4 != 0)
            __builtin_trap();
        if (entry_at(*library_directory, 0).update_date == 0)
            list_brief();
        else
            list_full();
    }
    if (library_file != no_file)
        file_close(library_file);
    library_file = no_file;
    out_flush();
    return 0;
}
