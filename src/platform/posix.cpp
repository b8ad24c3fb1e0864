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
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

constexpr int only_drive = 0;

// What a lookup met on its way: the first cause, other than a name that is
// not there or a part that is no folder, that kept it from looking
// somewhere. It is told only when nothing was found.
struct Lookup {
    int cause = 0;
};

void note_cause(Lookup& lookup, int error)
{
    if (lookup.cause == 0 && error != ENOENT && error != ENOTDIR)
        lookup.cause = error;
}

// A folder by what the system knows it by, whatever the path to it.
struct FolderId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderId&) const = default;
};

// A folder reached, by the first spelling of the path that reached it
// (empty: the current folder).
struct Place {
    std::string path;
    FolderId id;
};

// The entries of a folder as read, once a run, one after another: each
// one's type (as readdir gives it), its name upper-cased and the name
// itself, each of the two with a NUL. `keys` holds where each upper-cased
// name begins, sorted by it, then by the name: so the names that equal a
// part without regard to case are together, in byte order.
struct Entries {
    std::string bytes;
    std::vector<size_t> keys;
    int error = 0;  // why the folder could not be read, or 0
};

// The name and the type of an entry, by where its key begins.
const char* name_of_key(const char* key)
{
    return key + std::strlen(key) + 1;
}

char type_of_key(const char* key)
{
    return key[-1];
}

std::string with_slashes(const std::string& path)
{
    std::string result = path;
    for (char& c : result)
        if (is_path_separator(c))
            c = '/';
    return result;
}

const char* path_or_current(const std::string& path)
{
    return path.empty() ? "." : path.c_str();
}

// What stat() says of a path (empty: the current folder); false with its
// cause noted where it says nothing.
bool status_of(const std::string& path, struct stat& status, Lookup& lookup)
{
    if (stat(path_or_current(path), &status) == 0)
        return true;
    note_cause(lookup, errno);
    return false;
}

bool is_regular_file(const std::string& path, Lookup& lookup)
{
    struct stat status;
    return status_of(path, status, lookup) && S_ISREG(status.st_mode);
}

// The folder that a path names, if it names one. Every path here is
// empty (the current folder) or ends in '/', which stat() takes only for
// a folder: anything else fails with ENOTDIR.
bool place_of(const std::string& path, Place& place, Lookup& lookup)
{
    struct stat status;
    if (!status_of(path, status, lookup))
        return false;
    place = {path, {status.st_dev, status.st_ino}};
    return true;
}

Entries read_entries(const std::string& path)
{
    Entries entries;
    DIR* dir = opendir(path_or_current(path));
    if (dir == nullptr) {
        entries.error = errno;
        return entries;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (entry == nullptr) {
            entries.error = errno;
            break;
        }
#ifdef DT_REG
        entries.bytes += static_cast<char>(entry->d_type);
#else
        entries.bytes += '\0';
#endif
        size_t key = entries.bytes.size();
        entries.keys.push_back(key);
        size_t length = std::strlen(entry->d_name) + 1;
        entries.bytes.append(entry->d_name, length);
        for (size_t i = key; i < key + length; ++i)
            entries.bytes[i] = ascii_upper(entries.bytes[i]);
        entries.bytes.append(entry->d_name, length);
    }
    closedir(dir);
    const char* bytes = entries.bytes.data();
    std::sort(entries.keys.begin(), entries.keys.end(), [bytes](size_t a, size_t b) {
        int order = std::strcmp(bytes + a, bytes + b);
        return order != 0 ? order < 0 : std::strcmp(name_of_key(bytes + a), name_of_key(bytes + b)) < 0;
    });
    return entries;
}

// The entries of a folder, read the first time that the run asks for them
// and kept for the rest of it; none when the folder could not be read, its
// cause noted.
const Entries* entries_of(const Place& folder, Lookup& lookup)
{
    static std::map<FolderId, Entries> read;
    auto [at, is_new] = read.try_emplace(folder.id);
    if (is_new)
        at->second = read_entries(folder.path);
    if (at->second.error != 0) {
        note_cause(lookup, at->second.error);
        return nullptr;
    }
    return &at->second;
}

// Calls `visit` with each entry of a folder that equals `part` without
// regard to case, in byte order, until a visit returns true.
template <class Visit>
bool each_match(const Place& folder, std::string_view part, Lookup& lookup, Visit visit)
{
    const Entries* entries = entries_of(folder, lookup);
    if (entries == nullptr)
        return false;
    const char* bytes = entries->bytes.data();
    std::string key = ascii_upper(std::string(part));
    auto first = std::lower_bound(entries->keys.begin(), entries->keys.end(), key,
                                  [bytes](size_t at, const std::string& text) { return text.compare(bytes + at) > 0; });
    for (auto at = first; at != entries->keys.end() && key.compare(bytes + *at) == 0; ++at)
        if (visit(name_of_key(bytes + *at)))
            return true;
    return false;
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

// The folders that places reach, each once, in order.
struct Reached {
    std::vector<Place> places;
    std::set<FolderId> seen;
};

// Adds the folder that a path names, unless it is no folder or was reached.
void add_reached(Reached& reached, const std::string& path, Lookup& lookup)
{
    Place place;
    if (place_of(path, place, lookup) && reached.seen.insert(place.id).second)
        reached.places.push_back(std::move(place));
}

// The folders that a directory part (with '/' separators, empty or ending
// in one) names without regard to case, each once, in the order of the
// spellings that reach them: every part matched against the entries of
// the folders before it, in byte order, the spellings in the order of
// their first difference. The parts are walked together, folder by folder,
// and a folder reached by two spellings is kept at its first: what lies
// beyond it is the same from either, since ".." goes to a folder's real
// parent whatever the path to it. So a walk costs the parts times the
// folders, never the number of spellings.
std::vector<Place> folders_ignoring_case(const std::string& directory, Lookup& lookup)
{
    size_t from = next_part(directory, 0);
    Reached reached;
    add_reached(reached, directory.substr(0, from), lookup);
    while (from < directory.size()) {
        size_t end = directory.find('/', from);
        std::string_view part(directory.data() + from, end - from);
        size_t next = next_part(directory, end);
        std::string_view after(directory.data() + end, next - end);
        Reached deeper;
        for (const Place& place : reached.places)
            each_match(place, part, lookup, [&](const char* match) {
                add_reached(deeper, place.path + match + std::string(after), lookup);
                return false;
            });
        reached = std::move(deeper);
        from = next;
    }
    return std::move(reached.places);
}

// Calls `visit` with each folder that a directory part (empty, or ending
// in '/') may stand for, each once, in turn: as typed, upper-cased, then
// each that matches without regard to case; until a visit returns true.
template <class Visit>
bool each_folder(const std::string& directory, Lookup& lookup, Visit visit)
{
    std::set<FolderId> tried;
    auto try_place = [&](const Place& place) { return tried.insert(place.id).second && visit(place); };
    Place place;
    if (place_of(directory, place, lookup) && try_place(place))
        return true;
    std::string upper = ascii_upper(directory);
    if (upper != directory && place_of(upper, place, lookup) && try_place(place))
        return true;
    for (const Place& other : folders_ignoring_case(directory, lookup))
        if (try_place(other))
            return true;
    return false;
}

// The regular file of a folder that a file name stands for: as typed,
// upper-cased, then the first that matches without regard to case.
bool find_file_in(const Place& folder, const std::string& name, std::string& found, Lookup& lookup)
{
    if (is_regular_file(folder.path + name, lookup)) {
        found = folder.path + name;
        return true;
    }
    std::string upper = ascii_upper(name);
    if (upper != name && is_regular_file(folder.path + upper, lookup)) {
        found = folder.path + upper;
        return true;
    }
    return each_match(folder, name, lookup, [&](const char* match) {
        if (!is_regular_file(folder.path + match, lookup))
            return false;
        found = folder.path + match;
        return true;
    });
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

// An entry, by its key, is a regular file by its type where the file
// system gives one; a link, or an entry of unknown type, is asked with
// stat().
bool is_regular_entry(const Place& folder, const char* key, Lookup& lookup)
{
#ifdef DT_REG
    char type = type_of_key(key);
    if (type == DT_REG)
        return true;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return false;
#endif
    return is_regular_file(folder.path + name_of_key(key), lookup);
}

} // namespace

char** command_words(int&, char** argv)
{
    return argv;
}

void shown_for_output(std::string&, bool)
{
}

void cut_as_opened(std::string&)
{
}

// The name is looked up with stat() before it is opened, so that a name
// that is no regular file is not opened at all; a file swapped for a FIFO
// or a device between that check and the open is opened without blocking
// and refused by the fstat() after it. The file is looked for in each
// folder that its directory part may stand for, in turn (see each_folder).
// When no spelling finds it, the first cause that kept the lookup from
// looking somewhere is the error.
int file_open(const char* name, int* error)
{
    *error = 0;
    std::string path;
    if (!drive_path(name, path))
        return no_file;
    // The host's path: its drive prefix gone, '/' its one separator.
    size_t name_start = past_last_separator(path, 0);
    std::string file_name = path.substr(name_start);
    std::string found;
    Lookup lookup;
    if (each_folder(path.substr(0, name_start), lookup,
                    [&](const Place& folder) { return find_file_in(folder, file_name, found, lookup); }))
        return open_regular(found, error);
    *error = lookup.cause;
    return no_file;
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

bool file_size(int handle, uint32_t& size)
{
    struct stat status;
    if (fstat(handle, &status) != 0)
        return false;
    size = static_cast<uint64_t>(status.st_size) > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(status.st_size);
    return true;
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
    Lookup lookup;
    return drive_path(name.c_str(), path) && is_regular_file(path, lookup);
}

// The folder read is the first that the directory part stands for (see
// each_folder). The names that it presents, put after the same directory
// part, are opened in that folder: file_open tries the same folders in the
// same order, and the first holds the file. Names beginning with '.' are
// hidden. The folder's entries are kept, so that those opens find their
// files without reading it again.
int list_regular_files(int drive, const std::string& directory, FoundFile found, void* context)
{
    if (drive != only_drive)
        return 0;
    std::string path = with_slashes(directory);
    if (!is_directory_prefix(path))
        path += '/';
    Lookup lookup;
    Place folder;
    if (!each_folder(path, lookup, [&](const Place& place) {
            folder = place;
            return true;
        }))
        return lookup.cause;
    const Entries* entries = entries_of(folder, lookup);
    if (entries == nullptr)
        return lookup.cause;
    const char* bytes = entries->bytes.data();
    for (size_t key : entries->keys) {
        const char* name = name_of_key(bytes + key);
        if (name[0] != '.' && is_regular_entry(folder, bytes + key, lookup))
            found(name, "", context);
    }
    return 0;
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

const char* error_text(int error)
{
    return std::strerror(error);
}

void platform_init()
{
    std::signal(SIGPIPE, SIG_IGN);
}
