// Any bytes as one name, looked up, opened and searched by the host's real
// system layer, in a folder of files and folders that differ only in
// letter case: a name of any length and any number of parts ends, and
// leaves nothing open.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

void count_file(const char*, const char*, void* context)
{
    ++*static_cast<size_t*>(context);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/vokt-fuzz-paths-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0)
        std::abort();
    for (const char* sub : {"Sub/deep", "sub/Deep", "SUB"})
        std::filesystem::create_directories(sub);
    for (const char* file : {"ONE.LBR", "one.lbr", "Sub/deep/X.LBR", "sub/Deep/x.lbr", "SUB/Y.LBR"})
        std::ofstream(file) << "x";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string name(reinterpret_cast<const char*>(data), size);
    if (name.find('\0') != std::string::npos)
        return 0;  // no word holds a NUL
    int error = 0;
    int handle = file_open(name.c_str(), &error);
    if (handle != no_file) {
        if (fcntl(handle, F_GETFD) == -1)
            __builtin_trap();
        file_close(handle);
    }
    size_t found = 0;
    list_regular_files(0, name.substr(0, name.find_last_of("/\\") + 1), count_file, &found);
    is_file_as_typed(name);
    return 0;
}
