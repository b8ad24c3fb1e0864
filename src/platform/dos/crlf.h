// The standard streams' lines end in CR LF on DOS and Windows, whose calls
// write bytes as they are. Plain C++, so that the host's tests can build
// it.
#pragma once

#include <cstddef>

// Copies `bytes` into `out`, which has room for `room` bytes, two at
// least, with a CR before each LF, while a whole character fits; returns
// how many of `bytes` it took, with the bytes written in `used`.
inline size_t copy_with_crlf(const char* bytes, size_t length, char* out, size_t room, size_t& used)
{
    used = 0;
    size_t taken = 0;
    while (taken < length && used + 2 <= room) {
        if (bytes[taken] == '\n')
            out[used++] = '\r';
        out[used++] = bytes[taken++];
    }
    return taken;
}
