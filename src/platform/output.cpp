// Standard output through one buffer, written out when full and at the end,
// with a formatter for the few printf conversions that the program uses.
// A listing is made of many short fields, so the formatter writes straight
// into the buffer a byte at a time; it costs a fraction of the C library's
// printf per call.
#include <cstdarg>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr size_t out_buffer_size = 64 * 1024;
char out_buffer[out_buffer_size];
char* cursor = out_buffer;
char* const buffer_end = out_buffer + out_buffer_size;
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
    write_out(out_buffer, static_cast<size_t>(cursor - out_buffer));
    cursor = out_buffer;
}

// Room for `length` more bytes at the cursor; false when even an empty
// buffer is too small.
bool make_room(size_t length)
{
    if (length <= static_cast<size_t>(buffer_end - cursor))
        return true;
    drain();
    return length <= out_buffer_size;
}

void put(const char* bytes, size_t length)
{
    if (!make_room(length)) {
        write_out(bytes, length);
        return;
    }
    // A local pointer: stores through it cannot be taken to change `cursor`.
    char* out = cursor;
    for (size_t i = 0; i < length; ++i)
        out[i] = bytes[i];
    cursor = out + length;
}

void put_fill(char fill, size_t count)
{
    while (count > 0) {
        size_t part = count < out_buffer_size ? count : out_buffer_size;
        make_room(part);
        std::memset(cursor, fill, part);
        cursor += part;
        count -= part;
    }
}

struct FieldFormat {
    bool left = false;
    bool zero = false;
    size_t width = 0;
};

// With the '0' flag zeros go between the sign and the digits.
void put_field(const FieldFormat& field, bool negative, const char* text, size_t length)
{
    size_t used = length + (negative ? 1 : 0);
    size_t pad = field.width > used ? field.width - used : 0;
    if (!field.left && !field.zero)
        put_fill(' ', pad);
    if (negative)
        put("-", 1);
    if (!field.left && field.zero)
        put_fill('0', pad);
    put(text, length);
    if (field.left)
        put_fill(' ', pad);
}

void put_number(const FieldFormat& field, bool negative, unsigned long magnitude)
{
    // The two-digit fields of dates and times.
    if (!negative && magnitude < 100 && field.width == 2 && field.zero && make_room(2)) {
        cursor[0] = static_cast<char>('0' + magnitude / 10);
        cursor[1] = static_cast<char>('0' + magnitude % 10);
        cursor += 2;
        return;
    }
    char digits[24];
    char* end = digits + sizeof digits;
    char* first = end;
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    put_field(field, negative, first, static_cast<size_t>(end - first));
}

// Reads the flags and width of a conversion; `p` is left on what follows.
FieldFormat read_field_format(const char*& p)
{
    FieldFormat field;
    for (;; ++p) {
        if (*p == '-')
            field.left = true;
        else if (*p == '0')
            field.zero = true;
        else
            break;
    }
    while (*p >= '0' && *p <= '9')
        field.width = field.width * 10 + static_cast<size_t>(*p++ - '0');
    return field;
}

} // namespace

void out_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            char* out = cursor;
            for (; *p != '\0' && *p != '%'; ++p) {
                if (out == buffer_end) {
                    cursor = out;
                    drain();
                    out = cursor;
                }
                *out++ = *p;
            }
            cursor = out;
            if (*p == '\0')
                break;
        }
        const char* conversion = p++;
        FieldFormat field = read_field_format(p);
        bool is_long = *p == 'l';
        if (is_long)
            ++p;
        switch (*p) {
        case 's': {
            const char* text = va_arg(args, const char*);
            field.zero = false;
            put_field(field, false, text, std::strlen(text));
            break;
        }
        case 'd': {
            long value = is_long ? va_arg(args, long) : va_arg(args, int);
            unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                                : static_cast<unsigned long>(value);
            put_number(field, value < 0, magnitude);
            break;
        }
        case 'u': {
            unsigned long value = is_long ? va_arg(args, unsigned long) : va_arg(args, unsigned);
            put_number(field, false, value);
            break;
        }
        case '%':
            put("%", 1);
            break;
        default:
            // Not a conversion that this formatter knows: shown as written.
            put(conversion, static_cast<size_t>(p - conversion));
            --p;
            break;
        }
    }
    va_end(args);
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

void err_write(const char* text)
{
    int ignored = 0;
    write_stream(2, text, std::strlen(text), &ignored);
}
