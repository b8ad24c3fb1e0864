// The loops that move bytes, the same on every system: each system's
// read_some and write_some move what one of its calls can, and these move
// the rest, a partial read or write handled here once.
#include "platform/platform.h"

long file_read(int handle, void* buffer, size_t count, int* error)
{
    char* bytes = static_cast<char*>(buffer);
    size_t delivered = 0;
    while (delivered < count) {
        long got = read_some(handle, bytes + delivered, count - delivered, error);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        delivered += static_cast<size_t>(got);
    }
    return static_cast<long>(delivered);
}

bool write_stream(int stream, const char* bytes, size_t length, int* error)
{
    while (length > 0) {
        size_t written = write_some(stream, bytes, length, error);
        if (written == 0)
            return false;
        bytes += written;
        length -= written;
    }
    return true;
}
