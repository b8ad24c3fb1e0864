/* Faults of the system that no file can make, put into a run of the real
 * program by LD_PRELOAD: VOKT_FAULT names one.
 *   eintr       every other read() and write() fails with EINTR first, as
 *               a call interrupted by a signal does
 *   fstat-fifo  fstat() of a file the program opened says it is a FIFO, as
 *               if a FIFO had been put in the place of the file just now
 *   fstat-eio   fstat() of such a file fails with EIO, its buffer filled
 *               as for the file
 *   open-gone   open() of a relative path fails with ENOENT, as if the
 *               file had gone since its lookup
 *   dtype-unknown  readdir() gives no entry's type, as some file systems
 *               do
 *   high-handle each file opened gets a handle 70,000 above the system's,
 *               past 16 bits, as a system that allows that many open
 *               files may give; read, fstat and close take it back
 *   open-busy   open() of a file named BUSY.LBR fails with EBUSY, as a file
 *               in use may, and of one named IOERR.LBR with EIO, as a
 *               failing disk may; preloaded into the Wine server, which
 *               opens files for Windows programs, it reaches them as a
 *               lock violation and as a general failure
 *   full-after-8k  a file named FULL.OUT takes 8,192 bytes, then every
 *               write() to it fails with ENOSPC, as a disk that fills in
 *               mid-write does (a write that crosses the limit takes what
 *               fits); by the file's name, since Wine writes a Windows
 *               program's output through descriptors of its own
 *   opendir-emfile  opendir() fails with EMFILE, as when no descriptor is
 *               left for the folder
 *   readdir-eio readdir() fails with EIO, as on a failing disk
 *   count-folders  no fault: each opendir() appends "opendir", its path
 *               and a newline to the file that VOKT_COUNTS names, so that
 *               a test counts a run's passes over folders (the getdents64
 *               calls of one pass are glibc's own, out of reach here); at
 *               the end, "stat" and the number of stat() calls
 * Where VOKT_FAULT_MARK names a file, the library writes into it at the
 * end the fault's name and how many times it acted, so that a test knows
 * that the library was loaded and its fault reached the program. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int fault_is(const char* name)
{
    const char* fault = getenv("VOKT_FAULT");
    return fault != NULL && strcmp(fault, name) == 0;
}

/* How many times the fault acted. */
static unsigned long hits;

static int hit(void)
{
    ++hits;
    return 1;
}

enum { handle_offset = 70000 };

/* The system's handle for one that high-handle gave. */
static int real_handle(int fd)
{
    return fd >= handle_offset && fault_is("high-handle") && hit() ? fd - handle_offset : fd;
}

static int interrupt_now(void)
{
    static unsigned calls;
    return fault_is("eintr") && calls++ % 2 == 0 && hit();
}

/* Whether a descriptor is open on a file named FULL.OUT. */
static int is_full_file(int fd)
{
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < 0)
        return 0;
    path[length] = '\0';
    const char* base = strrchr(path, '/');
    return strcmp(base != NULL ? base + 1 : path, "FULL.OUT") == 0;
}

ssize_t read(int fd, void* buffer, size_t count)
{
    static ssize_t (*real)(int, void*, size_t);
    if (real == NULL)
        real = (ssize_t (*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    if (interrupt_now()) {
        errno = EINTR;
        return -1;
    }
    return real(real_handle(fd), buffer, count);
}

ssize_t write(int fd, const void* bytes, size_t count)
{
    static ssize_t (*real)(int, const void*, size_t);
    if (real == NULL)
        real = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (interrupt_now()) {
        errno = EINTR;
        return -1;
    }
    static size_t output_taken;
    if (fault_is("full-after-8k") && is_full_file(fd)) {
        size_t room = 8192 - output_taken;
        if (room < count)
            hit();
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        ssize_t written = real(fd, bytes, count < room ? count : room);
        if (written > 0)
            output_taken += (size_t)written;
        return written;
    }
    return real(fd, bytes, count);
}

int open(const char* path, int flags, ...)
{
    static int (*real)(const char*, int, ...);
    if (real == NULL)
        real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    if (path[0] != '/' && fault_is("open-gone") && hit()) {
        errno = ENOENT;
        return -1;
    }
    const char* base = strrchr(path, '/');
    if (fault_is("open-busy")) {
        const char* name = base != NULL ? base + 1 : path;
        if ((strcmp(name, "BUSY.LBR") == 0 || strcmp(name, "IOERR.LBR") == 0) && hit()) {
            errno = name[0] == 'B' ? EBUSY : EIO;
            return -1;
        }
    }
    va_list arguments;
    va_start(arguments, flags);
    int mode = (flags & O_CREAT) != 0 ? va_arg(arguments, int) : 0;
    va_end(arguments);
    int fd = real(path, flags, mode);
    return fd >= 0 && fault_is("high-handle") ? fd + handle_offset : fd;
}

/* Only the handles that the program opened itself, from 3 up. */
int fstat(int fd, struct stat* status)
{
    static int (*real)(int, struct stat*);
    if (real == NULL)
        real = (int (*)(int, struct stat*))dlsym(RTLD_NEXT, "fstat");
    if (fd >= 3 && fault_is("fstat-eio") && hit()) {
        /* A failed call may leave its buffer as it likes: here, as the
         * file's own, which the program must not take for an answer. */
        real(real_handle(fd), status);
        errno = EIO;
        return -1;
    }
    int result = real(real_handle(fd), status);
    if (result == 0 && fd >= 3 && fault_is("fstat-fifo") && hit())
        status->st_mode = (status->st_mode & ~S_IFMT) | S_IFIFO;
    return result;
}

DIR* opendir(const char* path)
{
    static DIR* (*real)(const char*);
    if (real == NULL)
        real = (DIR * (*)(const char*)) dlsym(RTLD_NEXT, "opendir");
    if (fault_is("opendir-emfile") && hit()) {
        errno = EMFILE;
        return NULL;
    }
    const char* counts = getenv("VOKT_COUNTS");
    if (counts != NULL && fault_is("count-folders") && hit()) {
        int saved = errno;
        FILE* log = fopen(counts, "a");
        if (log != NULL) {
            fprintf(log, "opendir %s\n", path);
            fclose(log);
        }
        errno = saved;
    }
    return real(path);
}

static unsigned long stat_calls;

int stat(const char* path, struct stat* status)
{
    static int (*real)(const char*, struct stat*);
    if (real == NULL)
        real = (int (*)(const char*, struct stat*))dlsym(RTLD_NEXT, "stat");
    ++stat_calls;
    return real(path, status);
}

__attribute__((destructor)) static void write_counts(void)
{
    const char* counts = getenv("VOKT_COUNTS");
    FILE* log = counts != NULL && fault_is("count-folders") ? fopen(counts, "a") : NULL;
    if (log != NULL) {
        fprintf(log, "stat %lu\n", stat_calls);
        fclose(log);
    }
    const char* mark = getenv("VOKT_FAULT_MARK");
    const char* fault = getenv("VOKT_FAULT");
    FILE* file = mark != NULL && fault != NULL ? fopen(mark, "w") : NULL;
    if (file != NULL) {
        fprintf(file, "%s %lu\n", fault, hits);
        fclose(file);
    }
}

struct dirent* readdir(DIR* dir)
{
    static struct dirent* (*real)(DIR*);
    if (real == NULL)
        real = (struct dirent * (*)(DIR*)) dlsym(RTLD_NEXT, "readdir");
    if (fault_is("readdir-eio") && hit()) {
        errno = EIO;
        return NULL;
    }
    struct dirent* entry = real(dir);
    if (entry != NULL && fault_is("dtype-unknown") && hit())
        entry->d_type = DT_UNKNOWN;
    return entry;
}

int close(int fd)
{
    static int (*real)(int);
    if (real == NULL)
        real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    return real(real_handle(fd));
}
