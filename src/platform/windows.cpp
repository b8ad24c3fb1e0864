// The system layer on Windows: real drives with a current directory each,
// file names without regard to case, and standard streams whose lines end
// in CR LF as they did on DOS.
#include <cerrno>
#include <cstring>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/dos/crlf.h"
#include "platform/platform.h"

// The MinGW start-up code would expand wildcards in the command line; the
// program does that itself, drives and exclusions included.
extern "C" {
int _dowildcard = 0;
}
static_assert(sizeof _dowildcard == sizeof(int), "the start-up code reads an int");

namespace {

// The C runtime's _read takes an unsigned int count.
constexpr size_t max_transfer = 0x40000000;

// A file on a disk, not a pipe or a device. No folder comes here:
// CreateFileA opens none without FILE_FLAG_BACKUP_SEMANTICS.
bool is_regular_file(HANDLE file)
{
    return GetFileType(file) == FILE_TYPE_DISK;
}

// The <cerrno> cause of a system error code: 0 where the name names
// nothing (a missing file, folder, drive or share, a name that cannot be
// one, CON where there is no console); EIO for the causes without a code
// of their own, such as a drive that is not ready.
int cause_of(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_HANDLE:
        return 0;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_CANT_RESOLVE_FILENAME:  // a loop of links
        return ELOOP;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    default:
        return EIO;
    }
}

// The <cerrno> cause of a failed CreateFile. CreateFile refuses a folder
// as access denied, and a device as it likes: those are no file.
int open_error(const char* name, DWORD code)
{
    int cause = cause_of(code);
    if (cause != EACCES && cause != EIO)
        return cause;
    DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return 0;
    return cause;
}

// The <cerrno> cause of a search that failed: 0 where it found nothing.
int search_error(DWORD code)
{
    return code == ERROR_NO_MORE_FILES ? 0 : cause_of(code);
}

// The cause of a failed write: a reader gone (a closed pipe) as EPIPE, so
// that the run ends quietly; a full disk as ENOSPC.
int write_error(DWORD code)
{
    switch (code) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
        return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    default:
        return EIO;
    }
}

} // namespace

// Names hold no '*' or '?' here.
bool is_file_as_typed(const std::string&)
{
    return false;
}

void cut_as_opened(std::string&)
{
}

int file_open(const char* name, int* error)
{
    *error = 0;
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = open_error(name, GetLastError());
        return no_file;
    }
    if (!is_regular_file(file)) {
        CloseHandle(file);
        return no_file;
    }
    int handle = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (handle < 0) {
        *error = errno;
        CloseHandle(file);
        return no_file;
    }
    return handle;
}

long read_some(int handle, void* buffer, size_t count, int* error)
{
    int got = _read(handle, buffer, static_cast<unsigned>(count < max_transfer ? count : max_transfer));
    if (got < 0)
        *error = errno;
    return got;
}

void file_close(int handle)
{
    _close(handle);
}

// A current folder on a share has no drive letter: _getdrive gives 0.
int current_drive()
{
    int drive = _getdrive();
    return drive == 0 ? no_drive : drive - 1;
}

// Nothing to do: every search names its drive itself (list_regular_files),
// and a drive made current would lose a current folder on a share, which
// no number can name to come back to.
void select_drive(int)
{
}

// A directory that begins with two separators names its own root, a share
// (\\server\share\) or a path with Windows' prefix (\\?\C:\): no drive
// letter goes before it. no_drive is the current folder, named by no
// letter either.
int list_regular_files(int drive, const std::string& directory, FoundFile found_file, void* context)
{
    bool own_root = directory.size() >= 2 && is_path_separator(directory[0]) && is_path_separator(directory[1]);
    std::string pattern;
    if (!own_root && drive != no_drive) {
        if (drive < 0 || drive >= drive_count)
            return 0;
        pattern = {letter_of_drive(drive), ':'};
    }
    pattern += directory;
    pattern += "*";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return search_error(GetLastError());
    constexpr DWORD not_ordinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
                                   | FILE_ATTRIBUTE_DEVICE;
    do {
        if ((found.dwFileAttributes & not_ordinary) == 0 && found.cFileName[0] != '.')
            found_file(found.cFileName, found.cAlternateFileName, context);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return 0;
}

// The standard streams are text: each LF gets its CR here, and the system
// writes the bytes itself. The C runtime's _write tells a reader gone and
// a disk that fills in mid-write alike, as EINVAL.
size_t write_some(int stream, const char* bytes, size_t length, int* error)
{
    char converted[4096];
    size_t used;
    size_t taken = copy_with_crlf(bytes, length, converted, sizeof converted, used);
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(stream));
    DWORD written = 0;
    if (!WriteFile(handle, converted, static_cast<DWORD>(used), &written, nullptr)) {
        *error = write_error(GetLastError());
        return 0;
    }
    // Fewer bytes than asked: the disk is full.
    if (written < used) {
        *error = ENOSPC;
        return 0;
    }
    return taken;
}

// A console is a terminal; a file or a pipe is not.
bool stream_is_terminal(int stream)
{
    DWORD mode;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(stream)), &mode) != 0;
}

// The C runtime has no text for ELOOP, which stands for a loop of links
// here as on POSIX.
const char* error_text(int error)
{
    return error == ELOOP ? "Too many levels of symbolic links" : std::strerror(error);
}

void platform_init()
{
}
