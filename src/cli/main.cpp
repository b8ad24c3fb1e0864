#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "cli/expand.h"
#include "cli/names.h"
#include "cli/run.h"
#include "platform/platform.h"

namespace {

int run(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    expand_arguments(words);
    if (words.empty()) {
        print_usage();
        return exit_usage;
    }
    if (!accept_names(words))
        return exit_failure;
    allocate_working_storage(std::calloc);
    return list_libraries();
}

} // namespace

int main(int argc, char** argv)
{
    platform_init();
    try {
        return finish_run(run(argc, argv));
    } catch (const std::bad_alloc&) {
        abort_run(out_of_memory);
    }
}
