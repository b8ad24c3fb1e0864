// Any bytes as a library file: load the directory and list it as entry 0
// chooses.
#include <cstdlib>
#include <string>

#include "cli/run.h"
#include "lbr/load.h"
#include "memory_system.h"
#include "io/output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool allocated = allocate_working_storage(std::calloc);
    if (!allocated)
        __builtin_trap();
    static std::string shown;
    fake_drop_output();
    fake_set_file(data, size);
    if (list_library("FUZZ.LBR", shown)) {
        if (entry_count < 4 || entry_count > max_entries || entry_count % 4 != 0)
            __builtin_trap();
    }
    // The library is closed again: the stand-in traps the next open if not.
    out_flush();
    return 0;
}
