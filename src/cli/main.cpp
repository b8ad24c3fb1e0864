// The program: the system layer made ready, the terminal noted for the
// output, then the run.
#include <cstdlib>

#include "cli/entry.h"
#include "io/output.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    platform_init();
    out_set_terminal(stream_is_terminal(1));
    char** words = command_words(argc, argv);
    return program_entry(argc, words, std::calloc);
}
