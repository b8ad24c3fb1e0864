/*
 * Answers the platform layer's calls from variables in memory: a table of drives, the bytes of one
 * library and a string that gathers standard output. Tests set this state through the fake_
 * functions, and the platform functions read or change it as the program runs. It lasts from one
 * test to the next, so a test must set what it relies on.
 */
#include "platform/fake_system.h"

#include <cstdio>
#include <cstring>

#include "io/output.h"
#include "platform/platform.h"

namespace {

std::vector<std::vector<std::string>> drives;
int current = 0;
std::string collected;
std::string library;
size_t read_position = 0;
bool output_to_stderr = false;
constexpr int library_handle = 3;

} // namespace

void fake_set_drives(const std::vector<std::vector<std::string>>& new_drives, int drive)
{
    drives = new_drives;
    current = drive;
}

int fake_current_drive()
{
    return current;
}

std::string fake_take_output()
{
    out_flush();
    std::string taken = collected;
    // Room kept for what a test writes, so that the writes themselves do not
    // allocate while allocations are made to fail.
    collected.clear();
    collected.reserve(2 * output::buffer_size);
    return taken;
}

void fake_set_library(const std::string& bytes)
{
    library = bytes;
}

void fake_output_to_stderr()
{
    output_to_stderr = true;
}

// Names hold no '*' or '?' here.
bool is_file_as_typed(const std::string&)
{
    return false;
}

std::string directory_as_found(const std::string& directory)
{
    return directory;
}

std::string name_as_opened(std::string name)
{
    return name;
}

int file_open(const char*)
{
    // One position serves all reads, so opening again rewinds a read under way.
    read_position = 0;
    return library.empty() ? no_file : library_handle;
}

long file_read(int, void* buffer, size_t count)
{
    if (library.empty())
        return -1;
    size_t left = library.size() - read_position;
    // With 10 bytes, 4 of them read, a request for 16 gives 6 and the next gives 0, the end of the
    // file.
    size_t taken = count < left ? count : left;
    std::memcpy(buffer, library.data() + read_position, taken);
    read_position += taken;
    return static_cast<long>(taken);
}

void file_close(int)
{
}

int current_drive()
{
    return current;
}

void select_drive(int drive)
{
    // A drive outside the table leaves the current one as it was; asking current_drive() again
    // shows the refusal.
    if (drive >= 0 && static_cast<size_t>(drive) < drives.size())
        current = drive;
}

void list_regular_files(int drive_number, const std::string& directory, FoundFile found, void* context)
{
    // Numbers count from 1 here, so 1 is drives[0]; 0 wraps to a huge value, which the range check
    // turns away.
    size_t drive = static_cast<size_t>(drive_number - 1);
    if (!directory.empty() || drive >= drives.size())
        return;
    for (const std::string& file : drives[drive])
        found(file.c_str(), "", context);
}

bool write_stream(int stream, const char* bytes, size_t length, int*)
{
    if (stream == 1 && !output_to_stderr)
        collected.append(bytes, length);
    else
        std::fwrite(bytes, 1, length, stderr);
    return true;
}

bool stream_is_terminal(int)
{
    return false;
}

void platform_init()
{
}
