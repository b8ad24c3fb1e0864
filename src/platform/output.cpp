// Standard output through one buffer, written out when full and at the end,
// with a formatter for the few printf conversions that the program uses.
// It costs a fraction of the C library's printf per call, which matters to
// a listing that is made of many short fields.
#include <cstdarg>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr size_t out_buffer_size = 64 * 1024;
char out_buffer[out_buffer_size];
size_t out_buffered = 0;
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
    write_out(out_buffer, out_buffered);
    out_buffered = 0;
}

void put(const char* bytes, size_t length)
{
    if (length > out_buffer_size - out_buffered) {
        drain();
        if (length >= out_buffer_size) {
            write_out(bytes, length);
            return;
        }
    }
    std::memcpy(out_buffer + out_buffered, bytes, length);
    out_buffered += length;
}

void put_fill(char fill, size_t count)
{
    char fills[32];
    std::memset(fills, fill, sizeof fills);
    while (count > 0) {
        size_t part = count < sizeof fills ? count : sizeof fills;
        put(fills, part);
        count -= part;
    }
}

struct FieldSpec {
    bool left = false;
    bool zero = false;
    size_t width = 0;
};

// sign is "-" or empty; with the '0' flag zeros go between sign and digits.
void put_field(const FieldSpec& spec, const char* sign, const char* text, size_t length)
{
    size_t sign_length = std::strlen(sign);
    size_t used = sign_length + length;
    size_t pad = spec.width > used ? spec.width - used : 0;
    if (spec.left) {
        put(sign, sign_length);
        put(text, length);
        put_fill(' ', pad);
    } else if (spec.zero) {
        put(sign, sign_length);
        put_fill('0', pad);
        put(text, length);
    } else {
        put_fill(' ', pad);
        put(sign, sign_length);
        put(text, length);
    }
}

void put_number(const FieldSpec& spec, bool negative, unsigned long magnitude)
{
    char digits[24];
    char* end = digits + sizeof digits;
    char* first = end;
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    put_field(spec, negative ? "-" : "", first, static_cast<size_t>(end - first));
}

} // namespace

void out_write(const char* text, size_t length)
{
    put(text, length);
}

void out_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* p = format;
    while (*p != '\0') {
        const char* literal = p;
        while (*p != '\0' && *p != '%')
            ++p;
        put(literal, static_cast<size_t>(p - literal));
        if (*p == '\0')
            break;
        ++p;
        FieldSpec spec;
        for (;; ++p) {
            if (*p == '-')
                spec.left = true;
            else if (*p == '0')
                spec.zero = true;
            else
                break;
        }
        while (*p >= '0' && *p <= '9')
            spec.width = spec.width * 10 + static_cast<size_t>(*p++ - '0');
        bool is_long = *p == 'l';
        if (is_long)
            ++p;
        switch (*p) {
        case 's': {
            const char* text = va_arg(args, const char*);
            spec.zero = false;
            put_field(spec, "", text, std::strlen(text));
            break;
        }
        case 'd': {
            long value = is_long ? va_arg(args, long) : va_arg(args, int);
            unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                                : static_cast<unsigned long>(value);
            put_number(spec, value < 0, magnitude);
            break;
        }
        case 'u': {
            unsigned long value = is_long ? va_arg(args, unsigned long) : va_arg(args, unsigned);
            put_number(spec, false, value);
            break;
        }
        case '%':
            put("%", 1);
            break;
        default:
            // Not a conversion this formatter knows: shown as written.
            put("%", 1);
            continue;
        }
        ++p;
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
