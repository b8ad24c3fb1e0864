#include "cli/entry.h"

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "cli/expand.h"
#include "cli/names.h"
#include "io/output.h"

namespace {

// What was listed is kept; then the abort text, and the run ends.
[[noreturn]] void abort_run(const char* message)
{
    out_flush();
    err_write("\nABORT:- ");
    err_write(message);
    err_write("\n");
    std::exit(exit_abort);
}

struct MemoryShortage {
    const char* message;
};

int run(int argc, char** argv, ZeroedAllocator allocate)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    if (expand_arguments(words) != 0)
        throw MemoryShortage{memory_shortage};
    if (words.empty()) {
        print_usage();
        return exit_usage;
    }
    if (!accept_names(words))
        return exit_failure;
    if (!allocate_working_storage(allocate))
        throw MemoryShortage{working_storage_shortage};
    return list_libraries();
}

} // namespace

int program_entry(int argc, char** argv, ZeroedAllocator allocate)
{
    try {
        return finish_run(run(argc, argv, allocate));
    } catch (const MemoryShortage& shortage) {
        abort_run(shortage.message);
    } catch (const std::bad_alloc&) {
        abort_run(memory_shortage);
    }
}
