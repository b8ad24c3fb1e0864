#include "platform/fake_system.h"

#include <cstdio>

#include "io/output.h"
#include "platform/platform.h"

namespace {

std::vector<std::vector<std::string>> drives;
int current = 0;
std::string collected;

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

int file_open(const char*)
{
    return no_file;
}

long file_read(int, void*, size_t)
{
    return -1;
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
    if (drive >= 0 && static_cast<size_t>(drive) < drives.size())
        current = drive;
}

void list_regular_files(int drive_number, const std::string& directory, FoundFile found, void* context)
{
    size_t drive = static_cast<size_t>(drive_number - 1);
    if (!directory.empty() || drive >= drives.size())
        return;
    for (const std::string& file : drives[drive])
        found(file.c_str(), "", context);
}

bool write_stream(int stream, const char* bytes, size_t length, int*)
{
    if (stream == 1)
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
