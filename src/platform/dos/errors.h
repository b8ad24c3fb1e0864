// DOS's error codes as the program tells them: each as the <cerrno> cause
// that POSIX names, with POSIX's text for it. Plain C++, so that the host's
// tests can hold it against the host's own strerror.
#pragma once

#include <cerrno>
#include <cstdint>

struct DosError {
    uint16_t code;     // as DOS gives it in AX with the carry flag
    int error;         // the <cerrno> cause
    const char* text;  // as strerror tells it
};

inline constexpr DosError dos_errors[] = {
    // Invalid function: for a name, a path that no part of DOS takes, such
    // as a share where no network redirector is loaded (FreeDOS).
    {1, ENOENT, "No such file or directory"},
    {2, ENOENT, "No such file or directory"},   // file not found
    {3, ENOENT, "No such file or directory"},   // path not found
    {4, EMFILE, "Too many open files"},         // no handle left
    {5, EACCES, "Permission denied"},           // access denied
    {6, EBADF, "Bad file descriptor"},          // invalid handle
    {15, ENOENT, "No such file or directory"},  // no such drive
    {21, ENOMEDIUM, "No medium found"},         // drive not ready (extended error)
    {32, EACCES, "Permission denied"},          // sharing violation (extended error)
    {33, EACCES, "Permission denied"},          // lock violation (extended error)
    {39, ENOSPC, "No space left on device"},    // disk full (DOS 4.0 and later)
    {53, ENOENT, "No such file or directory"},  // network path not found
    {67, ENOENT, "No such file or directory"},  // network name not found
};

// A critical error answered with Fail (DOS 3.0 and later): its cause is
// the extended error, which function 59h gives.
constexpr uint16_t failed_on_critical_error = 83;

// Every other code, such as a disk's read fault.
inline constexpr DosError dos_other_error = {0, EIO, "Input/output error"};

constexpr int errno_of_dos_error(uint16_t code)
{
    for (const DosError& row : dos_errors)
        if (row.code == code)
            return row.error;
    return dos_other_error.error;
}

constexpr const char* text_of_error(int error)
{
    for (const DosError& row : dos_errors)
        if (row.error == error)
            return row.text;
    return dos_other_error.text;
}
