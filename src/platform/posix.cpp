// The system layer on POSIX. Drive A is the one drive; its current
// directory is the working directory. Names are found without regard to
// letter case, since the program upper-cases every name it is given, and
// both '/' and '\' separate the components of a path.
#include <cerrno>
#include <csignal>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

constexpr int only_drive = 0;

bool equal_ignoring_case(const char* a, const std::string& b)
{
    size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i]))
            return false;
    return a[i] == '\0' && i == b.size();
}

std::string with_slashes(const char* path)
{
    std::string result(path);
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

// The name of the entry of `directory` that equals `component` without regard
// to case, the first in byte order; empty when there is none.
std::string find_entry(const std::string& directory, const std::string& component)
{
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr)
        return {};
    std::string best;
    while (const dirent* entry = readdir(dir))
        if (equal_ignoring_case(entry->d_name, component)
            && (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0))
            best = entry->d_name;
    closedir(dir);
    return best;
}

// Finds the path that names `path` when the letter case of each component
// is ignored. Returns false when some component has no match.
bool resolve_ignoring_case(const std::string& path, std::string& resolved)
{
    resolved.clear();
    if (path[0] == '/')
        resolved.push_back('/');
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        std::string found = component == "." || component == ".."
                                ? component
                                : find_entry(resolved, component);
        if (found.empty())
            return false;
        if (!resolved.empty() && resolved.back() != '/')
            resolved += '/';
        resolved += found;
    }
    return !resolved.empty();
}

// Opens without blocking, so that a FIFO cannot hold the run, and keeps the
// handle only for a regular file.
int open_regular(const std::string& path)
{
    int handle = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0)
        return no_file;
    struct stat status;
    if (fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(handle);
        return no_file;
    }
    return handle;
}

// The path that a name with an optional drive prefix stands for; false for
// a drive other than A.
bool drive_path(const char* name, std::string& path)
{
    if (name[0] != '\0' && name[1] == ':') {
        if (ascii_upper(name[0]) != 'A')
            return false;
        name += 2;
    }
    path = with_slashes(name);
    return !path.empty();
}

} // namespace

int file_open(const char* name)
{
    std::string path;
    if (!drive_path(name, path))
        return no_file;
    int handle = open_regular(path);
    if (handle != no_file || (errno != ENOENT && errno != ENOTDIR))
        return handle;
    std::string resolved;
    if (!resolve_ignoring_case(path, resolved))
        return no_file;
    return open_regular(resolved);
}

long file_read(int handle, void* buffer, size_t count)
{
    size_t delivered = 0;
    char* bytes = static_cast<char*>(buffer);
    while (delivered < count) {
        ssize_t got = read(handle, bytes + delivered, count - delivered);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        delivered += static_cast<size_t>(got);
    }
    return static_cast<long>(delivered);
}

void file_close(int handle)
{
    close(handle);
}

int current_drive()
{
    return only_drive;
}

void select_drive(int)
{
}

void list_short_names(int drive_number, const std::string& directory, std::vector<ShortName>& names)
{
    if (drive_number != only_drive + 1)
        return;
    std::string path = directory.empty() ? "." : with_slashes(directory.c_str());
    DIR* dir = opendir(path.c_str());
    std::string resolved;
    if (dir == nullptr && resolve_ignoring_case(path, resolved))
        dir = opendir(resolved.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir)) {
        ShortName name;
        struct stat status;
        if (entry->d_name[0] == '.' || !to_short_name(entry->d_name, name))
            continue;
        if (fstatat(dirfd(dir), entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode))
            names.push_back(name);
    }
    closedir(dir);
}

bool write_stream(int stream, const char* bytes, size_t length, int* error)
{
    while (length > 0) {
        ssize_t written = write(stream, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            *error = written < 0 ? errno : EIO;
            return false;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

std::string error_text(int error)
{
    return std::strerror(error);
}

bool out_error_is_closed_pipe(int error)
{
    return error == EPIPE;
}

void platform_init()
{
    std::signal(SIGPIPE, SIG_IGN);
}
