// The system layer on Windows: real drives with a current directory each,
// file names without regard to case, and standard streams whose lines end
// in CR LF as they did on DOS.
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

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
// The C runtime's split of the command line into wide words.
int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expand_wildcards, void* startup_info);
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
// one, CON where there is no console) or a search finds nothing; EIO for
// the causes without a code of their own, such as a drive that is not
// ready.
int cause_of(DWORD code)
{
    switch (code) {
    case ERROR_NO_MORE_FILES:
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
// as access denied: that is no file.
int open_error(const std::wstring& path, DWORD code)
{
    int cause = cause_of(code);
    if (cause != EACCES)
        return cause;
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return 0;
    return cause;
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
        return EIO;  // a write that fails for another cause
    }
}

// Names are held in UTF-8, and handed to the system in UTF-16, so that no
// character is lost on the way: the ANSI calls would turn each one that
// the code page lacks into '?', a wildcard.
std::wstring wide_of(std::string_view text)
{
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string text_of(const wchar_t* wide, UINT code_page)
{
    int size = WideCharToMultiByte(code_page, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(code_page, 0, wide, -1, text.data(), size, nullptr, nullptr);
    return text;
}

// The path that the system is given for a name (see long_path_form); a
// name with Windows' own prefix, or one whose full path cannot be made,
// as it is.
std::wstring system_path(std::string_view name)
{
    std::wstring wide = wide_of(name);
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);  // with its NUL
    if (windows_prefix_length(name) != 0 || size == 0)
        return wide;
    std::wstring full(size, L'\0');
    full.resize(GetFullPathNameW(wide.c_str(), size, full.data(), nullptr));
    return long_path_form(wide, full, MAX_PATH);
}

// Bytes as a console shows them: each UTF-8 sequence of two bytes or more
// (a name's character) as that character, every other byte as the
// console's code page has it, as the console showed bytes written to it.
std::wstring console_text(const char* bytes, size_t length)
{
    std::wstring text;
    UINT code_page = GetConsoleOutputCP();
    for (size_t i = 0; i < length;) {
        size_t size = utf8_sequence_length(std::string_view(bytes + i, length - i));
        wchar_t units[2];  // a character past 16 bits takes two
        constexpr int room = static_cast<int>(std::size(units));
        int got = size != 0 ? MultiByteToWideChar(CP_UTF8, 0, bytes + i, static_cast<int>(size), units, room)
                            : MultiByteToWideChar(code_page, 0, bytes + i, 1, units, room);
        text.append(units, got > 0 ? static_cast<size_t>(got) : 0);
        i += size != 0 ? size : 1;
    }
    return text;
}

} // namespace

char** command_words(int& argc, char** argv)
{
    struct StartupInfo {
        int new_mode;
    } info = {};
    int count = 0;
    wchar_t** wide = nullptr;
    wchar_t** environment = nullptr;
    // The C runtime's own split of the command line, as for argv; the
    // words are held for the run, the last followed by a null pointer.
    if (__wgetmainargs(&count, &wide, &environment, 0, &info) != 0)
        return argv;
    char** words = new char*[static_cast<size_t>(count) + 1]();
    for (int i = 0; i < count; ++i)
        words[i] = _strdup(text_of(wide[i], CP_UTF8).c_str());
    argc = count;
    return words;
}

// A file or a pipe gets names in the ANSI code page, the bytes that the
// program showed before it held names in UTF-8, a character that the code
// page lacks as '?'; a console gets UTF-8, which its writes decode.
void shown_for_output(std::string& name, bool to_terminal)
{
    if (!to_terminal)
        name = text_of(wide_of(name).c_str(), CP_ACP);
}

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
    std::wstring path = system_path(name);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = open_error(path, GetLastError());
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

bool file_size(int handle, uint32_t& size)
{
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(_get_osfhandle(handle)), &bytes))
        return false;
    size = bytes.QuadPart > LONGLONG{UINT32_MAX} ? UINT32_MAX : static_cast<uint32_t>(bytes.QuadPart);
    return true;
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
        if (!is_drive(drive))
            return 0;
        pattern = {letter_of_drive(drive), ':'};
    }
    pattern += directory;
    if (!is_directory_prefix(directory))
        pattern += '\\';
    pattern += "*";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(system_path(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return cause_of(GetLastError());
    constexpr DWORD not_ordinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
                                   | FILE_ATTRIBUTE_DEVICE;
    do {
        if ((found.dwFileAttributes & not_ordinary) == 0 && found.cFileName[0] != L'.')
            found_file(text_of(found.cFileName, CP_UTF8).c_str(), text_of(found.cAlternateFileName, CP_UTF8).c_str(),
                       context);
    } while (FindNextFileW(search, &found));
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
    if (stream_is_terminal(stream)) {
        std::wstring text = console_text(converted, used);
        DWORD shown = 0;
        if (!WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &shown, nullptr)) {
            *error = write_error(GetLastError());
            return 0;
        }
        return taken;
    }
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
