// A system layer in memory for the unit tests: drives of named files, and
// the streams captured.
#include "memory_system.h"

#include <cstdio>
#include <cstring>

#include "io/output.h"
#include "platform/platform.h"

namespace {

// Keeps the whole fake system in file-level variables: the fake_ functions set them, and the
// system-layer functions below act on them. Listed names and file contents are separate, so an
// open looks at no name and gives the one set of bytes. Reads move a single position through those
// bytes, and writes end in a string, a fixed buffer or the process's standard error. Settings stay
// in force until they are set again, so one test's failures or limits carry over to the next in
// the same process.
std::vector<std::vector<std::string>> drives = {{"ONE.LBR", "README.TXT", "TWO.LBR", "THREE.LBR", "NOTYPE"}};
int current = 0;

std::string library;
const uint8_t* file_data = nullptr;
size_t data_size = 0;
size_t file_position = 0;
bool file_is_open = false;
constexpr int file_handle = 3;

enum class Output { collected, to_stderr, dropped };
// No function here sets this back to collected, so sending output elsewhere lasts for the rest of
// the process.
Output output_goes = Output::collected;
std::string collected;
// Standard error in a fixed buffer, so that writing it never allocates
// while allocations are made to fail.
char errors[4096];
size_t errors_length = 0;
size_t transfer_limit = 0;
int write_error = 0;
int open_error = 0;
int read_error = 0;
int search_error = 0;

// With a limit of 100, a request for 300 gives 100 and one for 40 stays 40.
size_t limited(size_t count)
{
    return transfer_limit != 0 && count > transfer_limit ? transfer_limit : count;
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

void fake_set_file(const uint8_t* data, size_t size)
{
    file_data = data;
    data_size = size;
}

void fake_set_library(const std::string& bytes)
{
    library = bytes;
    // Assigning to library may move its buffer, so the pointer and size are taken afresh after
    // each assignment.
    fake_set_file(library.empty() ? nullptr : reinterpret_cast<const uint8_t*>(library.data()), library.size());
}

std::string fake_take_output()
{
    // Bytes still held in the output buffer reach collected only through this flush, so it comes
    // before the copy.
    out_flush();
    std::string taken = collected;
    // Room kept for what a test writes, so that the writes themselves do not
    // allocate while allocations are made to fail.
    collected.clear();
    collected.reserve(2 * output::buffer_size);
    return taken;
}

std::string fake_take_errors()
{
    std::string taken(errors, errors_length);
    errors_length = 0;
    return taken;
}

void fake_output_to_stderr()
{
    output_goes = Output::to_stderr;
}

void fake_drop_output()
{
    output_goes = Output::dropped;
}

void fake_limit_transfers(size_t most)
{
    transfer_limit = most;
}

void fake_fail_writes(int error)
{
    write_error = error;
}

void fake_fail_opens(int error)
{
    open_error = error;
}

void fake_fail_reads(int error)
{
    read_error = error;
}

void fake_fail_searches(int error)
{
    search_error = error;
}

// Names hold no '*' or '?' here.
bool is_file_as_typed(const std::string&)
{
    return false;
}

void cut_as_opened(std::string&)
{
}

int file_open(const char*, int* error)
{
    // The error is set before the test, so an open without bytes and without a set cause returns
    // no_file with error 0: missing, but for no stated reason.
    if (file_is_open)
        __builtin_trap();  // at most one library is ever open
    *error = open_error;
    if (file_data == nullptr || open_error != 0)
        return no_file;
    file_is_open = true;
    file_position = 0;
    return file_handle;
}

long read_some(int handle, void* buffer, size_t count, int* error)
{
    if (handle != file_handle || !file_is_open)
        __builtin_trap();
    if (read_error != 0) {
        *error = read_error;
        return -1;
    }
    // At the end left is 0, and a read of 0 bytes tells the caller so. With 300 bytes and position
    // 256, a request for 128 delivers 44. This needs file_position <= data_size, so the data must
    // not be replaced while the file is open.
    size_t left = data_size - file_position;
    size_t delivered = limited(count < left ? count : left);
    std::memcpy(buffer, file_data + file_position, delivered);
    file_position += delivered;
    return static_cast<long>(delivered);
}

void file_close(int handle)
{
    if (handle != file_handle || !file_is_open)
        __builtin_trap();
    file_is_open = false;
}

int current_drive()
{
    return current;
}

void select_drive(int drive)
{
    // A drive that does not exist leaves the current one as it was, which a caller can see by
    // asking current_drive again.
    if (drive >= 0 && static_cast<size_t>(drive) < drives.size())
        current = drive;
}

int list_regular_files(int drive, const std::string& directory, FoundFile found, void* context)
{
    // Only the current directory of a known drive holds names. Any other search finds nothing and
    // returns 0, even while a search error is set.
    if (!directory.empty() || drive < 0 || static_cast<size_t>(drive) >= drives.size())
        return 0;
    if (search_error != 0)
        return search_error;
    for (const std::string& file : drives[static_cast<size_t>(drive)])
        found(file.c_str(), "", context);
    return 0;
}

size_t write_some(int stream, const char* bytes, size_t length, int* error)
{
    if (write_error != 0) {
        *error = write_error;
        return 0;
    }
    // Cut before anything is stored, so that the captured bytes and the returned count agree and
    // the caller's next call goes on from the right byte.
    length = limited(length);
    if (stream == 2) {
        // Past 4096 bytes the capture drops the rest, yet the full count is still returned: with
        // 4090 held, a write of 10 keeps 6 and reports 10.
        size_t kept = length < sizeof errors - errors_length ? length : sizeof errors - errors_length;
        std::memcpy(errors + errors_length, bytes, kept);
        errors_length += kept;
    }
    // Dropped standard output matches neither branch but still counts as written.
    if (stream == 1 && output_goes == Output::collected)
        collected.append(bytes, length);
    else if (stream == 2 || output_goes == Output::to_stderr)
        std::fwrite(bytes, 1, length, stderr);
    return length;
}

bool file_size(int handle, uint32_t& size)
{
    if (handle != file_handle || !file_is_open)
        __builtin_trap();
    size = static_cast<uint32_t>(data_size);
    return true;
}

void shown_for_output(std::string&, bool)
{
}

const char* error_text(int error)
{
    return std::strerror(error);
}

bool stream_is_terminal(int)
{
    return false;
}

void platform_init()
{
}
