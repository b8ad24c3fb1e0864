// The program itself, run in a current folder of the Wine suite's choice,
// one that no drive letter names (\\?\unix\... under Wine), as a folder of
// a network share is: vokt_in_folder FOLDER WORD... Wine gives no child
// process such a current folder, so the program's own code runs here,
// after the folder is made current. With VOKT_NO_MEMORY set, no memory is
// given to the run, so that the whole exit status of an abort can be seen;
// with VOKT_BINARY_STREAMS, standard output and error come to the program
// in binary mode, as a parent's C runtime can hand them over. VOKT_HOLD
// names a file held open without sharing for the run, as another program
// may hold one; VOKT_EXHAUST a file opened until no more opens can be made,
// so that the run's own opens fail for a cause of their own; with
// VOKT_NO_DESCRIPTORS every descriptor of the C runtime is taken first, so
// that a file the system opens gets none.
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "cli/entry.h"
#include "io/output.h"
#include "platform/platform.h"

namespace {

void* no_memory(size_t, size_t)
{
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !SetCurrentDirectoryA(argv[1])) {
        std::fputs("use: vokt_in_folder FOLDER WORD...\n", stderr);
        return 2;
    }
    if (std::getenv("VOKT_BINARY_STREAMS")) {
        _setmode(1, _O_BINARY);
        _setmode(2, _O_BINARY);
    }
    if (const char* held = std::getenv("VOKT_HOLD"))
        CreateFileA(held, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (const char* spent = std::getenv("VOKT_EXHAUST"))
        for (int i = 0; i < 100000; ++i)
            if (CreateFileA(spent, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr) == INVALID_HANDLE_VALUE)
                break;
    if (std::getenv("VOKT_NO_DESCRIPTORS"))
        for (int i = 0; i < 100000; ++i)
            if (_dup(2) < 0)
                break;
    platform_init();
    out_set_terminal(stream_is_terminal(1));
    char** words = command_words(argc, argv);
    // The folder stands where the program's own name would.
    return program_entry(argc - 1, words + 1, std::getenv("VOKT_NO_MEMORY") ? no_memory : std::calloc);
}
