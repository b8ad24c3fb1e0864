#include "platform/fake_system.h"

#include <cstdio>
#include <cstring>

#include "platform/output.h"
#include "platform/platform.h"

namespace {

std::vector<std::vector<std::string>> drives;
int current = 0;
std::string collected;

ShortName short_name(const std::string& file)
{
    ShortName name;
    std::memset(name.bytes, ' ', sizeof name.bytes);
    size_t dot = file.find('.');
    std::string base = file.substr(0, dot);
    std::string type = dot == std::string::npos ? "" : file.substr(dot + 1);
    std::memcpy(name.bytes, base.data(), base.size());
    std::memcpy(name.bytes + fcb_name_size, type.data(), type.size());
    return name;
}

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
    std::string taken;
    taken.swap(collected);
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

void list_short_names(int drive_number, const std::string& directory, std::vector<ShortName>& names)
{
    size_t drive = static_cast<size_t>(drive_number - 1);
    if (!directory.empty() || drive >= drives.size())
        return;
    for (const std::string& file : drives[drive])
        names.push_back(short_name(file));
}

bool write_stream(int stream, const char* bytes, size_t length, int*)
{
    if (stream == 1)
        collected.append(bytes, length);
    else
        std::fwrite(bytes, 1, length, stderr);
    return true;
}

std::string error_text(int)
{
    return "fake error";
}

bool out_error_is_closed_pipe(int)
{
    return false;
}

void platform_init()
{
}
