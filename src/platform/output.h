// Standard output through one buffer, and the formatter that writes into
// it. Every format of the program is a constant: out_printf<"%-12s %4u  ">
// parses it while compiling, so that each field's conversion, flags and
// width are fixed, a wrong argument type or count does not compile, and a
// call only copies literal text and writes digits.
//
// The conversions are those of printf: %s, %d (an int), %u (an unsigned),
// %lu (an unsigned long) and %%, with the flags '-' and '0' and a width.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

// Writes what is buffered; returns false once any write has failed.
bool out_flush();
// Whether a write to standard output has failed, and with which error.
bool out_failed();
int out_error();

// When standard output is a terminal, text from outside the program (every
// %s argument) shows its control bytes as '?', so that none of them can
// act as a command to the terminal. Set once at start-up.
void out_set_terminal(bool is_terminal);

// C0 controls, DEL and C1 controls: the bytes that a terminal may take as
// commands. Bytes from 0xA0 up are text (CP/M marks attributes with the
// high bit).
constexpr bool is_control_byte(unsigned char c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Unbuffered, for the few messages that go to standard error.
void err_write(const char* text);

// A format text, as a template argument.
template <size_t N>
struct FormatText {
    char text[N];
    consteval FormatText(const char (&literal)[N])
    {
        for (size_t i = 0; i < N; ++i)
            text[i] = literal[i];
    }
    static constexpr size_t length = N - 1;
};

namespace output {

constexpr size_t buffer_size = 64 * 1024;
// The free part of the buffer.
extern char* cursor;
extern char* buffer_end;
extern bool terminal;

// Makes room for `length` bytes and returns the cursor, or nullptr when
// even an empty buffer is too small.
char* make_room(size_t length);
// Writes bytes that do not fit the buffer, after what is buffered.
void put_large(const char* bytes, size_t length);

enum class Conversion : unsigned char { literal, s, d, u, lu, none };

struct Field {
    Conversion conversion = Conversion::literal;
    bool left = false;
    bool zero = false;
    size_t width = 0;
    size_t begin = 0;   // a literal's text in the format
    size_t length = 0;
};

constexpr size_t max_width = 255;

// Splits a format into literal runs and conversions, writing them to
// `fields` unless it is null. Returns their number, or -1 for a format that
// the formatter does not take.
consteval long parse_format(const char* text, size_t length, Field* fields)
{
    long count = 0;
    size_t i = 0;
    while (i < length) {
        Field field;
        if (text[i] != '%' || (i + 1 < length && text[i + 1] == '%')) {
            bool percent = text[i] == '%';
            field.begin = percent ? i + 1 : i;
            i = percent ? i + 2 : i + 1;
            while (!percent && i < length && text[i] != '%')
                ++i;
            field.length = percent ? 1 : i - field.begin;
        } else {
            for (++i; i < length && (text[i] == '-' || text[i] == '0'); ++i)
                (text[i] == '-' ? field.left : field.zero) = true;
            for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
                field.width = field.width * 10 + static_cast<size_t>(text[i] - '0');
            if (field.width > max_width || i == length)
                return -1;
            if (text[i] == 'l' && i + 1 < length && text[i + 1] == 'u') {
                field.conversion = Conversion::lu;
                ++i;
            } else if (text[i] == 's' && !field.zero) {
                field.conversion = Conversion::s;
            } else if (text[i] == 'd') {
                field.conversion = Conversion::d;
            } else if (text[i] == 'u') {
                field.conversion = Conversion::u;
            } else {
                return -1;
            }
            ++i;
        }
        if (fields != nullptr)
            fields[count] = field;
        ++count;
    }
    return count;
}

template <FormatText F>
inline constexpr long field_count = parse_format(F.text, F.length, nullptr);

template <FormatText F>
consteval auto parse_fields()
{
    std::array<Field, field_count<F>> fields{};
    parse_format(F.text, F.length, fields.data());
    return fields;
}

template <FormatText F>
inline constexpr auto fields_of = parse_fields<F>();

template <class T>
consteval Conversion conversion_of()
{
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
        return Conversion::s;
    else if constexpr (std::is_same_v<T, int>)
        return Conversion::d;
    else if constexpr (std::is_same_v<T, unsigned>)
        return Conversion::u;
    else if constexpr (std::is_same_v<T, unsigned long>)
        return Conversion::lu;
    else
        return Conversion::none;
}

// Whether the arguments are, in number and exact type, those that the
// format's conversions take.
template <FormatText F, class... Args>
consteval bool arguments_match()
{
    if constexpr (field_count<F> < 0) {
        return false;
    } else {
        constexpr Conversion given[] = {conversion_of<Args>()..., Conversion::literal};
        size_t taken = 0;
        for (const Field& field : fields_of<F>) {
            if (field.conversion == Conversion::literal)
                continue;
            if (taken == sizeof...(Args) || given[taken] != field.conversion)
                return false;
            ++taken;
        }
        return taken == sizeof...(Args);
    }
}

// The argument that each field takes.
template <FormatText F>
consteval auto parse_argument_indexes()
{
    std::array<size_t, field_count<F>> indexes{};
    size_t taken = 0;
    for (size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = fields_of<F>[i].conversion == Conversion::literal ? 0 : taken++;
    return indexes;
}

template <FormatText F>
inline constexpr auto argument_index = parse_argument_indexes<F>();

// The most bytes that a call can write, but for the text of its strings.
template <FormatText F>
consteval size_t parse_fixed_room()
{
    size_t room = 0;
    for (const Field& field : fields_of<F>) {
        size_t digits = field.conversion == Conversion::lu ? 20 : 11;
        if (field.conversion == Conversion::literal)
            room += field.length;
        else if (field.conversion == Conversion::s)
            room += field.width;
        else
            room += field.width > digits ? field.width : digits;
    }
    return room;
}

template <FormatText F>
inline constexpr size_t fixed_room = parse_fixed_room<F>();

struct Text {
    const char* bytes;
    size_t length;
};

inline Text prepare(const char* text)
{
    return {text, std::strlen(text)};
}

template <class T>
    requires(!std::is_pointer_v<T>)
inline T prepare(T value)
{
    return value;
}

inline size_t text_length(const Text& text)
{
    return text.length;
}

template <class T>
inline size_t text_length(const T&)
{
    return 0;
}

inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline size_t digit_count(uint64_t value)
{
    size_t digits = 1;
    for (uint64_t power = 10; digits < 20 && value >= power; power *= 10)
        ++digits;
    return digits;
}

// Writes the digits of `value` so that the last one is just before `end`.
inline void put_digits(char* end, uint64_t value)
{
    while (value >= 100) {
        end -= 2;
        std::memcpy(end, digit_pairs + value % 100 * 2, 2);
        value /= 100;
    }
    if (value >= 10)
        std::memcpy(end - 2, digit_pairs + value * 2, 2);
    else
        end[-1] = static_cast<char>('0' + value);
}

// With the '0' flag zeros go between the sign and the digits; '-' wins
// over '0'.
template <Field F>
inline char* put_number(char* out, uint64_t magnitude, bool negative)
{
    if constexpr (F.zero && !F.left && F.width == 2) {
        if (!negative && magnitude < 100) {
            std::memcpy(out, digit_pairs + magnitude * 2, 2);
            return out + 2;
        }
    }
    size_t digits = digit_count(magnitude);
    size_t used = digits + (negative ? 1 : 0);
    size_t total = used > F.width ? used : F.width;
    if constexpr (F.left) {
        std::memset(out, ' ', F.width);
        if (negative)
            out[0] = '-';
        put_digits(out + used, magnitude);
    } else {
        std::memset(out, F.zero ? '0' : ' ', F.width);
        put_digits(out + total, magnitude);
        if (negative)
            out[F.zero ? 0 : total - used] = '-';
    }
    return out + total;
}

inline void copy_text(char* out, const Text& text)
{
    if (!terminal) {
        std::memcpy(out, text.bytes, text.length);
        return;
    }
    for (size_t i = 0; i < text.length; ++i) {
        unsigned char c = static_cast<unsigned char>(text.bytes[i]);
        out[i] = is_control_byte(c) ? '?' : static_cast<char>(c);
    }
}

template <Field F, class T>
inline char* put_value(char* out, T value)
{
    if constexpr (F.conversion == Conversion::s) {
        size_t total = value.length > F.width ? value.length : F.width;
        std::memset(out, ' ', F.width);
        copy_text(F.left ? out : out + (total - value.length), value);
        return out + total;
    } else if constexpr (F.conversion == Conversion::d) {
        uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        return put_number<F>(out, magnitude, value < 0);
    } else {
        return put_number<F>(out, static_cast<uint64_t>(value), false);
    }
}

template <FormatText F, size_t... I, class Values>
inline char* put_fields(char* out, std::index_sequence<I...>, const Values& values)
{
    (
        [&] {
            constexpr Field field = fields_of<F>[I];
            if constexpr (field.conversion == Conversion::literal) {
                std::memcpy(out, F.text + field.begin, field.length);
                out += field.length;
            } else {
                out = put_value<field>(out, std::get<argument_index<F>[I]>(values));
            }
        }(),
        ...);
    return out;
}

template <FormatText F, class Values>
inline char* put_all(char* out, const Values& values)
{
    return put_fields<F>(out, std::make_index_sequence<fields_of<F>.size()>{}, values);
}

// A call whose text is larger than the buffer: formatted apart, then
// written after what is buffered.
template <FormatText F, class Values>
[[gnu::noinline]] void put_large_call(size_t room, const Values& values)
{
    std::unique_ptr<char[]> bytes(new char[room]);
    char* end = put_all<F>(bytes.get(), values);
    put_large(bytes.get(), static_cast<size_t>(end - bytes.get()));
}

} // namespace output

template <FormatText F, class... Args>
    requires(output::arguments_match<F, Args...>())
inline void out_printf(Args... args)
{
    auto values = std::make_tuple(output::prepare(args)...);
    size_t room = std::apply(
        [](const auto&... value) { return (output::fixed_room<F> + ... + output::text_length(value)); }, values);
    char* out = output::cursor;
    if (room > static_cast<size_t>(output::buffer_end - out)) {
        out = output::make_room(room);
        if (out == nullptr) {
            output::put_large_call<F>(room, values);
            return;
        }
    }
    output::cursor = output::put_all<F>(out, values);
}

// Formats into `out`, which has room for the text, and returns its end:
// for a text that is made once and written many times.
template <FormatText F, class... Args>
    requires(output::arguments_match<F, Args...>())
inline char* format_to(char* out, Args... args)
{
    return output::put_all<F>(out, std::make_tuple(output::prepare(args)...));
}

// Writes the first `length` bytes of a text made by format_to; the whole
// array is copied, which is cheaper than copying a length known only now.
template <size_t N>
inline void out_text(const char (&text)[N], size_t length)
{
    char* out = output::cursor;
    if (N > static_cast<size_t>(output::buffer_end - out))
        out = output::make_room(N);
    std::memcpy(out, text, N);
    output::cursor = out + length;
}
