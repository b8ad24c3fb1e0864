#include "memory_system.h"

#include <cstring>

#include "platform/platform.h"

namespace {

const uint8_t* file_data = nullptr;
size_t file_size = 0;
size_t file_position = 0;
bool file_is_open = false;
constexpr int memory_handle = 3;

const char* const drive_a_names[] = {"ONE.LBR", "README.TXT", "TWO.LBR", "THREE.LBR", "NOTYPE"};

} // namespace

void memory_file_set(const uint8_t* data, size_t size)
{
    file_data = data;
    file_size = size;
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
    if (file_is_open)
        __builtin_trap();  // at most one library is ever open
    file_is_open = true;
    file_position = 0;
    return memory_handle;
}

long file_read(int handle, void* buffer, size_t count)
{
    if (handle != memory_handle || !file_is_open)
        __builtin_trap();
    size_t left = file_size - file_position;
    size_t delivered = count < left ? count : left;
    std::memcpy(buffer, file_data + file_position, delivered);
    file_position += delivered;
    return static_cast<long>(delivered);
}

void file_close(int handle)
{
    if (handle != memory_handle || !file_is_open)
        __builtin_trap();
    file_is_open = false;
}

int current_drive()
{
    return 0;
}

void select_drive(int)
{
}

void list_regular_files(int drive_number, const std::string& directory, FoundFile found, void* context)
{
    if (drive_number != 1 || !directory.empty())
        return;
    for (const char* name : drive_a_names)
        found(name, "", context);
}

bool write_stream(int, const char*, size_t, int*)
{
    return true;
}

bool stream_is_terminal(int)
{
    return false;
}

void platform_init()
{
}
