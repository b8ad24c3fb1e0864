// Standard output through one buffer. out_printf<FORMAT>(...) reserves room
// for the widest text its format can write, then copies the literal runs
// and writes each field in place (see format.h for the formats).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "io/format.h"
#include "platform/platform.h"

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
bool out_is_terminal();

// C0 controls, DEL and C1 controls: the bytes that a terminal may take as
// commands. Bytes from 0xA0 up are text (CP/M marks attributes with the
// high bit).
constexpr bool is_control_byte(unsigned char c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Copies text for a terminal, each control byte as '?'; where the terminal
// takes UTF-8, each character of two bytes or more as it stands, and a C1
// control character (U+0080 to U+009F) as '?'. Never longer than the text.
inline char* put_for_terminal(char* out, std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        size_t length = terminal_takes_utf8 ? utf8_sequence_length(text.substr(i)) : 0;
        if (length == 2 && static_cast<unsigned char>(text[i]) == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            *out++ = '?';
        } else if (length != 0) {
            std::memcpy(out, text.data() + i, length);
            out += length;
        } else {
            *out++ = is_control_byte(static_cast<unsigned char>(text[i])) ? '?' : text[i];
            length = 1;
        }
        i += length;
    }
    return out;
}

// Unbuffered, for the few messages that go to standard error.
void err_write(const char* text);
// Writes a line of its three texts and a newline on standard error, after
// what standard output holds so far. On a terminal, the name in the middle
// shows its control bytes as '?'.
void err_line(std::string_view before, std::string_view name, std::string_view after);
// Writes "vokt: cannot WHAT: CAUSE", CAUSE the system's text for the
// <cerrno> code `error`, as err_line does with WHAT as its name.
void err_cannot(std::string_view what, int error);

namespace output {

// 2 KB where data shares one segment of 64 KB with the heap and the stack.
constexpr size_t buffer_size = data_in_one_segment ? 2 * 1024 : 64 * 1024;
// The free part of the buffer.
extern char* cursor;
extern char* buffer_end;
extern bool terminal;

// Writes out what is buffered and returns the cursor when `length` bytes
// fit the empty buffer, or nullptr.
[[gnu::cold]] char* make_room(size_t length);
// Writes bytes that do not fit the buffer; called with the buffer empty
// (make_room has written it out).
[[gnu::cold]] void put_large(const char* bytes, size_t length);

// An argument as the fields take it: text as a view, numbers as they are.
template <class T>
inline auto prepare(const T& argument)
{
    if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string_view(argument);
    else
        return argument;
}

// The room that an argument's own bytes take beyond its field's reserve:
// a text's length; nothing for a number, whose room the reserve holds.
template <class T>
inline size_t text_room(const T& value)
{
    if constexpr (std::is_same_v<T, std::string_view>)
        return value.size();
    else
        return 0;
}

inline char* put_padding(char* out, char fill, size_t count)
{
    std::memset(out, fill, count);
    return out + count;
}

inline char* put_text(char* out, std::string_view text)
{
    if (!terminal) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }
    return put_for_terminal(out, text);
}

// As printf pads: blanks before a right-aligned field, zeros between the
// sign and the digits with '0', blanks after with '-', which wins over '0'.
template <formats::Field F>
inline char* put_string(char* out, std::string_view text)
{
    size_t padding = F.width > text.size() ? F.width - text.size() : 0;
    if constexpr (!F.left)
        out = put_padding(out, ' ', padding);
    out = put_text(out, text);
    if constexpr (F.left)
        out = put_padding(out, ' ', padding);
    return out;
}

template <class U>
inline size_t digit_count(U value)
{
    size_t digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// "00" to "99".
struct DigitPairs {
    char text[100][2];
    consteval DigitPairs() : text{}
    {
        for (int i = 0; i < 100; ++i) {
            text[i][0] = static_cast<char>('0' + i / 10);
            text[i][1] = static_cast<char>('0' + i % 10);
        }
    }
};

inline constexpr DigitPairs digit_pairs;

// Writes the digits of `value` so that the last one is just before `end`,
// two at a time.
template <class U>
inline void put_digits(char* end, U value)
{
    while (value >= 100) {
        end -= 2;
        std::memcpy(end, digit_pairs.text[value % 100], 2);
        value /= 100;
    }
    if (value >= 10)
        std::memcpy(end - 2, digit_pairs.text[value], 2);
    else
        end[-1] = static_cast<char>('0' + value);
}

constexpr uint64_t power_of_ten(size_t exponent)
{
    uint64_t power = 1;
    for (size_t i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// Any number in any field: the field filled in one store of its constant
// width, then the sign and the digits written over it; a wider number
// widens the field. With '0' the zeros go between the sign and the digits;
// '-' wins over '0'.
template <formats::Field F, class U>
[[gnu::cold]] char* put_number_slow(char* out, U magnitude, bool negative)
{
    size_t used = digit_count(magnitude) + (negative ? 1 : 0);
    size_t total = used > F.width ? used : F.width;
    std::memset(out, F.zero && !F.left ? '0' : ' ', F.width);
    if constexpr (F.left) {
        put_digits(out + used, magnitude);
        if (negative)
            out[0] = '-';
    } else {
        put_digits(out + total, magnitude);
        if (negative)
            out[F.zero ? 0 : total - used] = '-';
    }
    return out + total;
}

template <formats::Field F, class T>
inline char* put_number(char* out, T value)
{
    // Digits are made in 32 bits for every type that fits them.
    using U = std::conditional_t<(sizeof(T) <= 4), uint32_t, uint64_t>;
    bool negative = false;
    U magnitude = static_cast<U>(value);
    if constexpr (std::is_signed_v<T>) {
        negative = value < 0;
        if (negative)
            magnitude = U{0} - magnitude;
    }
    // The usual case, in line: a number that fits its right-aligned field,
    // written from the right without a count of its digits.
    if constexpr (!F.left && F.width > 0 && F.width <= std::numeric_limits<U>::digits10) {
        if (!negative && magnitude < power_of_ten(F.width)) {
            // Two digits filled with zeros, such as a time's: one pair.
            if constexpr (F.zero && F.width == 2) {
                std::memcpy(out, digit_pairs.text[magnitude], 2);
                return out + 2;
            }
            std::memset(out, F.zero ? '0' : ' ', F.width);
            put_digits(out + F.width, magnitude);
            return out + F.width;
        }
    }
    return put_number_slow<F>(out, magnitude, negative);
}

template <FormatText F, size_t... I, class Values>
inline char* put_fields(char* out, std::index_sequence<I...>, const Values& values)
{
    (
        [&] {
            constexpr formats::Field field = formats::format_of<F>.fields[I];
            if constexpr (field.conversion == formats::Conversion::literal) {
                std::memcpy(out, F.text + field.begin, field.length);
                out += field.length;
            } else if constexpr (field.conversion == formats::Conversion::s) {
                out = put_string<field>(out, std::get<field.argument>(values));
            } else {
                out = put_number<field>(out, std::get<field.argument>(values));
            }
        }(),
        ...);
    return out;
}

template <FormatText F, class Values>
inline char* put_all(char* out, const Values& values)
{
    return put_fields<F>(out, std::make_index_sequence<formats::format_of<F>.field_count>{}, values);
}

// A call whose text is larger than the buffer: formatted apart, then
// written after what is buffered.
template <FormatText F, class Values>
[[gnu::cold]] void put_large_call(size_t reserve, Values values)
{
    std::unique_ptr<char[]> bytes(new char[reserve]);
    char* end = put_all<F>(bytes.get(), values);
    put_large(bytes.get(), static_cast<size_t>(end - bytes.get()));
}

} // namespace output

template <FormatText F, class... Args>
    requires ArgumentsFit<F, Args...>
inline void out_printf(const Args&... args)
{
    constexpr auto& format = formats::format_of<F>;
    static_assert(format.texts > 0 || format.reserve <= output::buffer_size,
                  "a call without texts fits the output buffer");
    auto values = std::make_tuple(output::prepare(args)...);
    size_t reserve =
        std::apply([](const auto&... value) { return (format.reserve + ... + output::text_room(value)); }, values);
    char* out = output::cursor;
    if (reserve > static_cast<size_t>(output::buffer_end - out)) [[unlikely]] {
        out = output::make_room(reserve);
        // Only a call with texts can be larger than the buffer.
        if constexpr (format.texts > 0) {
            if (out == nullptr) {
                output::put_large_call<F>(reserve, values);
                return;
            }
        }
    }
    output::cursor = output::put_all<F>(out, values);
}

// Writes the first `length` bytes of a text kept in N bytes by copying all
// N: a copy of fixed size, which compiles to a few moves where a copy of a
// variable length would be a loop or a call.
template <size_t N>
inline void out_write_kept(const char (&bytes)[N], size_t length)
{
    static_assert(N <= output::buffer_size);
    assert(length <= N);
    char* out = output::cursor;
    if (N > static_cast<size_t>(output::buffer_end - out)) [[unlikely]]
        out = output::make_room(N);
    std::memcpy(out, bytes, N);
    output::cursor = out + length;
}

// Formats into `out`, whose room for the format's widest text is checked
// while compiling, and returns the text's end: for a text that is made
// once and shown often.
template <FormatText F, size_t N, class... Args>
    requires ArgumentsFit<F, Args...> && (formats::format_of<F>.texts == 0)
inline char* format_into(char (&out)[N], const Args&... args)
{
    static_assert(formats::format_of<F>.reserve <= N, "the buffer holds the format's widest text");
    return output::put_all<F>(out, std::make_tuple(output::prepare(args)...));
}
