// The system layer on POSIX. Drive A is the one drive; its current
// directory is the working directory. A name opens the regular file of
// exactly that name, or else of the name upper-cased; when there is
// neither, each part of the path is matched without regard to letter case,
// since the program shows every name upper-cased. Both '/' and '\'
// separate the parts of a path.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

constexpr int only_drive = 0;

enum class Kind { directory, regular_file };

bool equal_ignoring_case(const char* a, const std::string& b)
{
    size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i]))
            return false;
    return a[i] == '\0' && i == b.size();
}

std::string with_slashes(const std::string& path)
{
    std::string result = path;
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

bool is_kind(const std::string& path, Kind kind)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return false;
    return kind == Kind::directory ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode);
}

std::string joined(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + '/' + name;
}

// The entry of `directory` that is of the kind wanted and equals `component`
// without regard to case: the exact name if it will do, otherwise the first
// that will in byte order; empty when there is none.
std::string find_entry(const std::string& directory, const std::string& component, Kind kind)
{
    if (is_kind(joined(directory, component), kind))
        return component;
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr)
        return {};
    std::vector<std::string> candidates;
    while (const dirent* entry = readdir(dir))
        if (equal_ignoring_case(entry->d_name, component))
            candidates.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(candidates.begin(), candidates.end());
    for (const std::string& candidate : candidates)
        if (is_kind(joined(directory, candidate), kind))
            return candidate;
    return {};
}

// Finds the path that `path` names when the letter case of each part is
// ignored: every part but the last a directory, the last of the kind given.
// Returns false when some part has no match.
bool resolve_ignoring_case(const std::string& path, Kind kind, std::string& resolved)
{
    std::vector<std::string> parts;
    for (size_t start = 0; start < path.size();) {
        size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    resolved.clear();
    if (!path.empty() && path[0] == '/')
        resolved.push_back('/');
    for (size_t i = 0; i < parts.size(); ++i) {
        Kind wanted = i + 1 == parts.size() ? kind : Kind::directory;
        std::string found = parts[i] == "." || parts[i] == ".." ? parts[i] : find_entry(resolved, parts[i], wanted);
        if (found.empty())
            return false;
        resolved = joined(resolved, found);
    }
    return !resolved.empty() && is_kind(resolved, kind);
}

// The path of a regular file or directory that `path` names, the exact
// path first.
bool find_path(const std::string& path, Kind kind, std::string& found)
{
    if (is_kind(path, kind)) {
        found = path;
        return true;
    }
    return resolve_ignoring_case(path, kind, found);
}

// Opens without blocking, so that a FIFO put in place since the check
// cannot hold the run, and keeps the handle only for a regular file.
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
    if (has_drive_prefix(name)) {
        if (ascii_upper(name[0]) != 'A')
            return false;
        name += 2;
    }
    path = with_slashes(name);
    return !path.empty();
}

// A directory entry is a regular file by its type where the file system
// gives one; a link, or an entry of unknown type, is asked with stat().
bool is_regular_entry(DIR* dir, const dirent* entry)
{
#ifdef DT_REG
    if (entry->d_type == DT_REG)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
#endif
    struct stat status;
    return fstatat(dirfd(dir), entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

} // namespace

std::string name_as_opened(std::string name)
{
    return name;
}

// The name is looked up with stat() before it is opened, so that a name
// that is no regular file is not opened at all; a file swapped for a FIFO
// or a device between that check and the open is opened without blocking
// and refused by the fstat() after it.
int file_open(const char* name)
{
    std::string path;
    std::string found;
    if (!drive_path(name, path))
        return no_file;
    // The name as typed, unless it is its own upper-cased form (as every
    // name that a search finds is), which find_path tries first anyway.
    std::string upper = ascii_upper(path);
    if (upper != path && is_kind(path, Kind::regular_file))
        return open_regular(path);
    if (!find_path(upper, Kind::regular_file, found))
        return no_file;
    return open_regular(found);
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

// The directory is found as the names that the search presents will be
// opened: upper-cased, and then without regard to case. Names beginning
// with '.' are hidden.
void list_regular_files(int drive_number, const std::string& directory, FoundFile found, void* context)
{
    if (drive_number != only_drive + 1)
        return;
    std::string path = ".";
    if (!directory.empty()) {
        if (!find_path(ascii_upper(with_slashes(directory)), Kind::directory, path))
            return;
    }
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.' && is_regular_entry(dir, entry))
            found(entry->d_name, "", context);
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

bool stream_is_terminal(int stream)
{
    return isatty(stream) == 1;
}

void platform_init()
{
    std::signal(SIGPIPE, SIG_IGN);
}
