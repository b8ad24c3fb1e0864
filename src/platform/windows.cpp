// The system layer on Windows: real drives with a current directory each,
// file names without regard to case, and standard output in text mode, so
// that every line ends in CR LF as it did on DOS.
#include <cerrno>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/platform.h"

// The MinGW start-up code would expand wildcards in the command line; the
// program does that itself, drives and exclusions included.
extern "C" {
int _dowildcard = 0;
}
static_assert(sizeof _dowildcard == sizeof(int), "the start-up code reads an int");

namespace {

// The C runtime's _read and _write take an unsigned int count.
constexpr size_t max_transfer = 0x40000000;

// A file on a disk, not a pipe or a device. No folder comes here:
// CreateFileA opens none without FILE_FLAG_BACKUP_SEMANTICS.
bool is_regular_file(HANDLE file)
{
    return GetFileType(file) == FILE_TYPE_DISK;
}

// The <cerrno> cause of a failed CreateFile: 0 where the name names no
// file (a missing file, folder, drive or share, a name that cannot be one,
// a folder or a device), EACCES where the file may not be read now, EIO
// for the rest, such as a drive that is not ready.
int open_error(const char* name, DWORD code)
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
    case ERROR_INVALID_HANDLE:  // CON where there is no console
        return 0;
    default:
        break;
    }
    // A folder, which CreateFile refuses as access denied, or a device.
    DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return 0;
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ? EACCES
                                                                                                         : EIO;
}

// The <cerrno> cause of a search that failed: 0 where it found nothing or
// its folder, drive or share is not there.
int search_error(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_NO_MORE_FILES:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
        return 0;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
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

size_t write_some(int stream, const char* bytes, size_t length, int* error)
{
    int written = _write(stream, bytes, static_cast<unsigned>(length < max_transfer ? length : max_transfer));
    if (written <= 0) {
        *error = written < 0 ? errno : EIO;
        return 0;
    }
    return static_cast<size_t>(written);
}

// A console is a terminal; a file or a pipe is not.
bool stream_is_terminal(int stream)
{
    DWORD mode;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(stream)), &mode) != 0;
}

void platform_init()
{
    _setmode(1, _O_TEXT);
    _setmode(2, _O_TEXT);
}
