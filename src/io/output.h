// Standard output through one buffer, and the formatter that writes into
// it. Every format of the program is a constant: out_printf<"%-12s %4u  ">
// parses it while compiling, so that each field's conversion, flags and
// width are fixed, a format or an argument that does not fit does not
// compile, and a call only copies literal text and writes digits.
//
// The conversions are those of printf: %s (text), %d (an int), %u (an
// unsigned), %lu (an unsigned long) and %%, with the flags '-' and '0' and
// a width. A number may be of any integer type whose every value the
// conversion's type holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

// Writes what is buffered; returns false once any write has failed.
bool out_flush();
// Whether a write to standard output has failed, and with which error.
bool out_failed();
int out_error();
// Whether the failed write met a reader that had gone away (a closed pipe).
bool out_reader_gone();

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

enum class Conversion : unsigned char { literal, s, d, u, lu };

// A literal run of the format, or one conversion.
struct Field {
    Conversion conversion = Conversion::literal;
    bool left = false;
    bool zero = false;
    size_t width = 0;
    size_t begin = 0;     // a literal's text in the format
    size_t length = 0;
    size_t argument = 0;  // the argument that a conversion takes
    size_t room = 0;      // the most bytes the field writes, but for a text's own
};

constexpr size_t max_width = 255;
constexpr size_t max_digits_int = 11;  // "-2147483648"
constexpr size_t max_digits_long = 20;

// Each field takes at least one character of the format, so a format of
// N characters has at most N fields.
template <size_t N>
struct ParsedFormat {
    std::array<Field, N> fields{};
    size_t field_count = 0;
    size_t argument_count = 0;
    size_t room = 0;     // of the whole call, but for the texts' own bytes
    size_t texts = 0;    // %s conversions
    bool taken = true;   // false for a format that the formatter does not take
};

template <FormatText F>
consteval ParsedFormat<F.length> parse_format()
{
    ParsedFormat<F.length> format;
    const char* text = F.text;
    size_t i = 0;
    while (i < F.length) {
        Field field;
        if (text[i] != '%') {
            field.begin = i;
            while (i < F.length && text[i] != '%')
                ++i;
            field.length = i - field.begin;
            field.room = field.length;
        } else if (i + 1 < F.length && text[i + 1] == '%') {
            field.begin = i + 1;
            field.length = 1;
            field.room = 1;
            i += 2;
        } else {
            for (++i; i < F.length && (text[i] == '-' || text[i] == '0'); ++i)
                (text[i] == '-' ? field.left : field.zero) = true;
            for (; i < F.length && text[i] >= '0' && text[i] <= '9'; ++i)
                field.width = field.width * 10 + static_cast<size_t>(text[i] - '0');
            if (field.width > max_width || i == F.length) {
                format.taken = false;
                return format;
            }
            if (text[i] == 'l' && i + 1 < F.length && text[i + 1] == 'u') {
                field.conversion = Conversion::lu;
                ++i;
            } else if (text[i] == 's' && !field.zero) {
                field.conversion = Conversion::s;
                ++format.texts;
            } else if (text[i] == 'd') {
                field.conversion = Conversion::d;
            } else if (text[i] == 'u') {
                field.conversion = Conversion::u;
            } else {
                format.taken = false;
                return format;
            }
            ++i;
            size_t digits = field.conversion == Conversion::lu ? max_digits_long : max_digits_int;
            field.room = field.conversion == Conversion::s || field.width > digits ? field.width : digits;
            field.argument = format.argument_count++;
        }
        format.room += field.room;
        format.fields[format.field_count++] = field;
    }
    return format;
}

template <FormatText F>
inline constexpr auto format_of = parse_format<F>();

// The type that a number conversion writes from.
template <Conversion C>
using number_type = std::conditional_t<C == Conversion::d, int,
                                       std::conditional_t<C == Conversion::u, unsigned, unsigned long>>;

template <class T>
constexpr bool is_character_type =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t>
    || std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;

// Whether an argument of type T fits a conversion: text for %s; for a
// number, an integer type (not bool, not a character) whose every value
// the conversion's type holds.
template <class T, Conversion C>
consteval bool argument_fits()
{
    using U = std::remove_cvref_t<T>;
    if constexpr (C == Conversion::s) {
        return std::is_convertible_v<const T&, std::string_view>;
    } else if constexpr (!std::is_integral_v<U> || std::is_same_v<U, bool> || is_character_type<U>) {
        return false;
    } else {
        using Target = number_type<C>;
        return std::in_range<Target>(std::numeric_limits<U>::min())
               && std::in_range<Target>(std::numeric_limits<U>::max());
    }
}

template <FormatText F, class Arguments, size_t... I>
consteval bool each_argument_fits(std::index_sequence<I...>)
{
    constexpr auto& format = format_of<F>;
    return ([] {
        constexpr Field field = format.fields[I];
        if constexpr (field.conversion == Conversion::literal)
            return true;
        else
            return argument_fits<std::tuple_element_t<field.argument, Arguments>, field.conversion>();
    }() && ...);
}

} // namespace output

// A format that the formatter takes.
template <FormatText F>
concept TakenFormat = output::format_of<F>.taken;

// Arguments that fit the format's conversions, in number and type.
template <FormatText F, class... Args>
concept ArgumentsFit =
    TakenFormat<F> && sizeof...(Args) == output::format_of<F>.argument_count
    && output::each_argument_fits<F, std::tuple<Args...>>(std::make_index_sequence<output::format_of<F>.field_count>{});

namespace output {

// An argument as the fields take it: text as a view, numbers as they are.
template <class T>
inline auto prepare(const T& argument)
{
    if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string_view(argument);
    else
        return argument;
}

template <class T>
inline size_t text_length(const T& value)
{
    if constexpr (std::is_same_v<T, std::string_view>)
        return value.size();
    else
        return 0;
}

template <class U>
inline size_t digit_count(U value)
{
    size_t digits = 1;
    for (U power = 10; digits < std::numeric_limits<U>::digits10 + 1 && value >= power; power *= 10)
        ++digits;
    return digits;
}

// "000" to "999", each after a spare byte, so that a number's digits go
// three at a time, each three as one four-byte word.
struct DigitTriples {
    char text[1000][4];
    consteval DigitTriples() : text{}
    {
        for (int i = 0; i < 1000; ++i) {
            text[i][0] = ' ';
            text[i][1] = static_cast<char>('0' + i / 100);
            text[i][2] = static_cast<char>('0' + i / 10 % 10);
            text[i][3] = static_cast<char>('0' + i % 10);
        }
    }
};

inline constexpr DigitTriples digit_triples;

// Writes the digits of `value` so that the last one is just before `end`.
// Three digits with more before them are copied with their spare byte in
// front, which the digits before them then overwrite.
template <class U>
[[gnu::always_inline]] inline void put_digits(char* end, U value)
{
    while (value >= 1000) {
        end -= 3;
        std::memcpy(end - 1, digit_triples.text[value % 1000], 4);
        value /= 1000;
    }
    const char* last = digit_triples.text[value];
    if (value >= 100)
        std::memcpy(end - 3, last + 1, 3);
    else if (value >= 10)
        std::memcpy(end - 2, last + 2, 2);
    else
        end[-1] = last[3];
}

constexpr uint64_t power_of_ten(size_t exponent)
{
    uint64_t power = 1;
    for (size_t i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// With the '0' flag zeros go between the sign and the digits; '-' wins
// over '0'.
template <Field F, class U>
[[gnu::noinline]] char* put_any_number(char* out, U magnitude, bool negative)
{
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

// A number that fits its field, the usual case, fills it from the right
// without counting its digits first; any other is written apart.
template <Field F, class U>
[[gnu::always_inline]] inline char* put_number(char* out, U magnitude, bool negative)
{
    if constexpr (!F.left && F.width > 0 && F.width <= std::numeric_limits<U>::digits10) {
        constexpr uint64_t past_field = power_of_ten(F.width);
        if (!negative && magnitude < past_field) {
            // Two digits filled with zeros, such as a time's, are the last two of
            // a triple.
            if constexpr (F.zero && F.width == 2) {
                std::memcpy(out, digit_triples.text[magnitude] + 2, 2);
                return out + 2;
            }
            std::memset(out, F.zero ? '0' : ' ', F.width);
            put_digits(out + F.width, magnitude);
            return out + F.width;
        }
    }
    return put_any_number<F>(out, magnitude, negative);
}

// Copies a short text, such as a name, in two overlapping words instead of
// a call.
inline void copy_short_text(char* out, const char* text, size_t length)
{
    if (length >= 8) {
        std::memcpy(out, text, 8);
        std::memcpy(out + length - 8, text + length - 8, 8);
    } else if (length >= 4) {
        std::memcpy(out, text, 4);
        std::memcpy(out + length - 4, text + length - 4, 4);
    } else {
        for (size_t i = 0; i < length; ++i)
            out[i] = text[i];
    }
}

[[gnu::noinline]] inline void copy_long_text(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
}

inline void copy_text(char* out, std::string_view text)
{
    if (!terminal) {
        if (text.size() <= 16)
            copy_short_text(out, text.data(), text.size());
        else
            copy_long_text(out, text);
        return;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        out[i] = is_control_byte(c) ? '?' : static_cast<char>(c);
    }
}

template <Field F, class T>
inline char* put_value(char* out, const T& value)
{
    if constexpr (F.conversion == Conversion::s) {
        size_t total = value.size() > F.width ? value.size() : F.width;
        std::memset(out, ' ', F.width);
        copy_text(F.left ? out : out + (total - value.size()), value);
        return out + total;
    } else {
        // Digits are made in 32 bits for every type that fits them.
        using U = std::conditional_t<(sizeof(T) <= 4), uint32_t, uint64_t>;
        if constexpr (std::is_signed_v<T>) {
            U magnitude = value < 0 ? U{0} - static_cast<U>(value) : static_cast<U>(value);
            return put_number<F>(out, magnitude, value < 0);
        } else {
            return put_number<F>(out, static_cast<U>(value), false);
        }
    }
}

template <FormatText F, size_t... I, class Values>
inline char* put_fields(char* out, std::index_sequence<I...>, const Values& values)
{
    (
        [&] {
            constexpr Field field = format_of<F>.fields[I];
            if constexpr (field.conversion == Conversion::literal) {
                std::memcpy(out, F.text + field.begin, field.length);
                out += field.length;
            } else {
                out = put_value<field>(out, std::get<field.argument>(values));
            }
        }(),
        ...);
    return out;
}

template <FormatText F, class Values>
inline char* put_all(char* out, const Values& values)
{
    return put_fields<F>(out, std::make_index_sequence<format_of<F>.field_count>{}, values);
}

// A call whose text is larger than the buffer: formatted apart, then
// written after what is buffered.
template <FormatText F, class Values>
[[gnu::noinline]] void put_large_call(size_t room, Values values)
{
    std::unique_ptr<char[]> bytes(new char[room]);
    char* end = put_all<F>(bytes.get(), values);
    put_large(bytes.get(), static_cast<size_t>(end - bytes.get()));
}

// A text that the rest of the buffer has no room for, apart from the usual
// case so that the usual case stays short.
template <size_t N>
[[gnu::noinline]] void put_text_after_flush(const char (&text)[N], size_t length)
{
    char* out = make_room(N);
    std::memcpy(out, text, N);
    cursor = out + length;
}

} // namespace output

template <FormatText F, class... Args>
    requires ArgumentsFit<F, Args...>
inline void out_printf(const Args&... args)
{
    static_assert(output::format_of<F>.texts > 0 || output::format_of<F>.room <= output::buffer_size,
                  "a call without texts fits the output buffer");
    auto values = std::make_tuple(output::prepare(args)...);
    size_t room = std::apply(
        [](const auto&... value) { return (output::format_of<F>.room + ... + output::text_length(value)); },
        values);
    char* out = output::cursor;
    if (room > static_cast<size_t>(output::buffer_end - out)) {
        out = output::make_room(room);
        // Only a call with texts can be larger than the buffer.
        if constexpr (output::format_of<F>.texts > 0) {
            if (out == nullptr) {
                output::put_large_call<F>(room, values);
                return;
            }
        }
    }
    output::cursor = output::put_all<F>(out, values);
}

// Formats into `out`, which has room for the text, and returns its end:
// for a text that is made once and written many times.
template <FormatText F, class... Args>
    requires ArgumentsFit<F, Args...>
inline char* format_into(char* out, const Args&... args)
{
    return output::put_all<F>(out, std::make_tuple(output::prepare(args)...));
}

// Writes the first `length` bytes of a text made by format_into; the whole
// array is copied, which is cheaper than copying a length known only now.
template <size_t N>
inline void out_text(const char (&text)[N], size_t length)
{
    static_assert(N <= output::buffer_size, "a text that is made once fits the output buffer");
    char* out = output::cursor;
    if (N > static_cast<size_t>(output::buffer_end - out)) [[unlikely]] {
        output::put_text_after_flush(text, length);
        return;
    }
    std::memcpy(out, text, N);
    output::cursor = out + length;
}
