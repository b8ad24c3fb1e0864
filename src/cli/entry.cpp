// The program's entry: the command line to a status, with the handler that
// ends the run when memory runs out.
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

// The new handler: called by operator new when it finds no memory, it
// ends the run instead of returning, so no exception is ever thrown.
void memory_ran_out()
{
    abort_run(memory_shortage);
}

int run(int argc, char** argv, ZeroedAllocator allocate)
{
    // A program may be started with no arguments at all, not even its own
    // name (argc 0): then there are no words either.
    std::vector<std::string> words;
    if (argc > 1)
        words.assign(argv + 1, argv + argc);
    // A folder that could not be searched fails the run, which goes on with
    // the other words all the same.
    Expansion expansion = expand_arguments(words);
    if (expansion.count == 0) {
        print_usage();
        return expansion.searched_all ? exit_usage : exit_failure;
    }
    if (!accept_names(words, expansion.count))
        return exit_failure;
    if (!allocate_working_storage(allocate))
        abort_run(working_storage_shortage);
    int status = list_libraries();
    return expansion.searched_all ? status : exit_failure;
}

} // namespace

int program_entry(int argc, char** argv, ZeroedAllocator allocate)
{
    std::set_new_handler(memory_ran_out);
    return finish_run(run(argc, argv, allocate));
}
