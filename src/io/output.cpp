// The buffer of standard output, written out when full and at the end.
#include "io/output.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

// Collects standard output in one buffer and writes it out when room runs short or a flush is
// asked for. The templates in the header advance cursor themselves and call make_room when the
// free part is too small. The first failed write sets write_failed for good: later output is
// dropped and out_flush keeps returning false.
char out_buffer[output::buffer_size];
bool write_failed = false;
int write_error = 0;

void write_out(const char* bytes, size_t length)
{
    if (write_failed || length == 0)
        return;
    if (!write_stream(1, bytes, length, &write_error))
        write_failed = true;
}

void drain()
{
    write_out(out_buffer, static_cast<size_t>(output::cursor - out_buffer));
    // Moves back even after a failed write, so that later calls still find room.
    output::cursor = out_buffer;
}

} // namespace

namespace output {

char* cursor = out_buffer;
char* buffer_end = out_buffer + buffer_size;
bool terminal = false;

char* make_room(size_t length)
{
    drain();
    // The buffer is empty by now, so bytes that the caller passes to put_large keep their place in
    // the output.
    return length <= buffer_size ? cursor : nullptr;
}

void put_large(const char* bytes, size_t length)
{
    write_out(bytes, length);
}

} // namespace output

void out_set_terminal(bool is_terminal)
{
    output::terminal = is_terminal;
}

bool out_is_terminal()
{
    return output::terminal;
}

bool out_flush()
{
    drain();
    return !write_failed;
}

bool out_failed()
{
    return write_failed;
}

int out_error()
{
    return write_error;
}

bool out_reader_gone()
{
    return write_failed && write_error == EPIPE;
}

void err_write(const char* text)
{
    int ignored = 0;
    write_stream(2, text, std::strlen(text), &ignored);
}

void err_line(std::string_view before, std::string_view name, std::string_view after)
{
    out_flush();
    std::string line(before);
    if (stream_is_terminal(2)) {
        size_t start = line.size();
        line.resize(start + name.size());
        // Trims the room reserved for the name, as a two-byte control character shrinks to one
        // '?'.
        line.resize(static_cast<size_t>(put_for_terminal(line.data() + start, name) - line.data()));
    } else {
        line += name;
    }
    line += after;
    line += '\n';
    err_write(line.c_str());
}

void err_cannot(std::string_view what, int error)
{
    err_line("vokt: cannot ", what, std::string(": ") + error_text(error));
}
