// The system layer on POSIX. Drive A is the one drive; its current
// directory is the working directory. Since the program shows every name
// upper-cased, a name or a pattern's folder is looked for as typed, then
// upper-cased, then without regard to letter case; the search and the
// open take a folder the same way, so that the names a search presents
// open in the folder it read. Both '/' and '\' separate the parts of a
// path.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string_view>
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

// The entries of a folder (empty: the current one) that equal `part`
// without regard to case, in byte order.
std::vector<std::string> entries_ignoring_case(const std::string& folder, const std::string& part)
{
    std::vector<std::string> candidates;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return candidates;
    while (const dirent* entry = readdir(dir))
        if (equal_ignoring_case(entry->d_name, part))
            candidates.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

// Where the next part of a directory part (with '/' separators, ending in
// one) to match begins, from `from` on: separators, "." and ".." are
// passed over, since they name no entry of their own; the path's length
// when no part is left.
size_t next_part(const std::string& path, size_t from)
{
    for (;;) {
        while (from < path.size() && path[from] == '/')
            ++from;
        if (from == path.size())
            return from;
        size_t end = path.find('/', from);
        std::string_view part(path.data() + from, end - from);
        if (part != "." && part != "..")
            return from;
        from = end;
    }
}

// Calls `visit` with each folder that the directory part `path` (with '/'
// separators, ending in one) names without regard to case: every part
// matched against the entries of the folder before it, in byte order, each
// match tried to the end before the next. The letters of `path` are
// rewritten as the folder has them. Stops at the first visit that returns
// true, and says whether one did. A loop over a stack of its own, since a
// word may have any number of parts; a part's matches have its length.
template <class Visit>
bool each_folder_ignoring_case(std::string& path, Visit& visit)
{
    struct Level {
        size_t from;  // where the part begins
        size_t size;
        std::vector<std::string> untried;  // its matches not yet tried, the next last
    };
    std::vector<Level> levels;
    size_t from = next_part(path, 0);
    for (;;) {
        if (from == path.size()) {
            if (visit(path))
                return true;
        } else {
            size_t size = path.find('/', from) - from;
            std::vector<std::string> matches = entries_ignoring_case(path.substr(0, from), path.substr(from, size));
            std::reverse(matches.begin(), matches.end());
            levels.push_back({from, size, std::move(matches)});
        }
        // The next match of the deepest part that has one left and that is
        // a folder.
        for (;;) {
            if (levels.empty())
                return false;
            Level& level = levels.back();
            if (level.untried.empty()) {
                levels.pop_back();
                continue;
            }
            path.replace(level.from, level.size, level.untried.back());
            level.untried.pop_back();
            size_t end = level.from + level.size;
            if (is_kind(path.substr(0, end), Kind::directory)) {
                from = next_part(path, end);
                break;
            }
        }
    }
}

bool is_folder(const std::string& directory)
{
    return directory.empty() || is_kind(directory, Kind::directory);
}

// Calls `visit` with each folder that a directory part (empty, or ending
// in '/') may stand for, in turn: as typed, upper-cased, then each that
// matches without regard to case; until a visit returns true. The first
// two may name no folder, which the visit finds out by what it looks for,
// without a lookup of its own.
template <class Visit>
bool each_folder(const std::string& directory, Visit visit)
{
    if (visit(directory))
        return true;
    std::string upper = ascii_upper(directory);
    if (upper != directory && visit(upper))
        return true;
    auto other = [&](const std::string& folder) { return folder != directory && folder != upper && visit(folder); };
    std::string path = directory;
    return each_folder_ignoring_case(path, other);
}

// The folder that a directory part stands for: the first of each_folder.
bool find_folder(const std::string& directory, std::string& found)
{
    return each_folder(directory, [&](const std::string& folder) {
        found = folder;
        return is_folder(folder);
    });
}

// The regular file of a folder that a file name stands for: as typed,
// upper-cased, then the first that matches without regard to case; none
// when the folder is none.
bool find_file_in(const std::string& folder, const std::string& name, std::string& found)
{
    if (is_kind(folder + name, Kind::regular_file)) {
        found = folder + name;
        return true;
    }
    if (!is_folder(folder))
        return false;
    std::string upper = ascii_upper(name);
    if (upper != name && is_kind(folder + upper, Kind::regular_file)) {
        found = folder + upper;
        return true;
    }
    for (const std::string& candidate : entries_ignoring_case(folder, name)) {
        if (is_kind(folder + candidate, Kind::regular_file)) {
            found = folder + candidate;
            return true;
        }
    }
    return false;
}

// Opens without blocking, so that a FIFO put in place since the check
// cannot hold the run, and keeps the handle only for a regular file. A file
// gone since the check is missing, like one that was never there.
int open_regular(const std::string& path, int* error)
{
    int handle = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) {
        *error = errno == ENOENT ? 0 : errno;
        return no_file;
    }
    struct stat status;
    int cause = fstat(handle, &status) != 0 ? errno : 0;
    if (cause != 0 || !S_ISREG(status.st_mode)) {
        close(handle);
        *error = cause;
        return no_file;
    }
    return handle;
}

// The path that a name with an optional drive prefix stands for; false for
// a drive other than A.
bool drive_path(const char* name, std::string& path)
{
    if (has_drive_prefix(name) && drive_of_letter(name[0]) != only_drive)
        return false;
    path = with_slashes(name + drive_prefix_length(name));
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

void cut_as_opened(std::string&)
{
}

// The name is looked up with stat() before it is opened, so that a name
// that is no regular file is not opened at all; a file swapped for a FIFO
// or a device between that check and the open is opened without blocking
// and refused by the fstat() after it. The file is looked for in each
// folder that its directory part may stand for, in turn (see each_folder).
int file_open(const char* name, int* error)
{
    *error = 0;
    std::string path;
    if (!drive_path(name, path))
        return no_file;
    // The host's path: its drive prefix gone, '/' its one separator.
    size_t name_start = path.rfind('/') + 1;
    std::string file_name = path.substr(name_start);
    std::string found;
    bool exists = each_folder(path.substr(0, name_start),
                              [&](const std::string& folder) { return find_file_in(folder, file_name, found); });
    return exists ? open_regular(found, error) : no_file;
}

long read_some(int handle, void* buffer, size_t count, int* error)
{
    ssize_t got;
    do
        got = read(handle, buffer, count);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        *error = errno;
    return static_cast<long>(got);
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

// The path that file_open tries first, on drive A only.
bool is_file_as_typed(const std::string& name)
{
    std::string path;
    return drive_path(name.c_str(), path) && is_kind(path, Kind::regular_file);
}

// The folder read is the first that the directory part stands for (see
// each_folder). The names that it presents, put after the same directory
// part, are opened in that folder: file_open tries the same folders in the
// same order, and the first holds the file. Names beginning with '.' are
// hidden.
void list_regular_files(int drive, const std::string& directory, FoundFile found, void* context)
{
    if (drive != only_drive)
        return;
    std::string folder;
    if (!find_folder(with_slashes(directory), folder))
        return;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.' && is_regular_entry(dir, entry))
            found(entry->d_name, "", context);
    closedir(dir);
}

size_t write_some(int stream, const char* bytes, size_t length, int* error)
{
    ssize_t written;
    do
        written = write(stream, bytes, length);
    while (written < 0 && errno == EINTR);
    if (written <= 0) {
        *error = written < 0 ? errno : EIO;
        return 0;
    }
    return static_cast<size_t>(written);
}

bool stream_is_terminal(int stream)
{
    return isatty(stream) == 1;
}

void platform_init()
{
    std::signal(SIGPIPE, SIG_IGN);
}
