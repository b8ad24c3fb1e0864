// The formats of the program's output, parsed while compiling. Every format
// is a constant: out_printf<"%-12s %4u  "> parses it into fields, so that
// each field's conversion, flags and width are fixed, and a format or an
// argument that does not fit does not compile.
//
// The conversions are those of printf: %s (text), %d (an int), %u (an
// unsigned), %lu (an unsigned long) and %%, with the flags '-' and '0' and
// a width. A number may be of any integer type whose every value the
// conversion's type holds.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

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

namespace formats {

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
    size_t reserve = 0;   // the most bytes the field writes, but for a text's own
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
    size_t reserve = 0;     // of the whole call, but for the texts' own bytes
    size_t texts = 0;       // %s conversions
    bool supported = true;  // false for a format that the formatter does not take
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
            field.reserve = field.length;
        } else if (i + 1 < F.length && text[i + 1] == '%') {
            field.begin = i + 1;
            field.length = 1;
            field.reserve = 1;
            i += 2;
        } else {
            for (++i; i < F.length && (text[i] == '-' || text[i] == '0'); ++i)
                (text[i] == '-' ? field.left : field.zero) = true;
            for (; i < F.length && text[i] >= '0' && text[i] <= '9'; ++i)
                field.width = field.width * 10 + static_cast<size_t>(text[i] - '0');
            if (field.width > max_width || i == F.length) {
                format.supported = false;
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
                format.supported = false;
                return format;
            }
            ++i;
            size_t digits = field.conversion == Conversion::lu ? max_digits_long : max_digits_int;
            field.reserve = field.conversion == Conversion::s || field.width > digits ? field.width : digits;
            field.argument = format.argument_count++;
        }
        format.reserve += field.reserve;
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

} // namespace formats

// A format that the formatter takes.
template <FormatText F>
concept SupportedFormat = formats::format_of<F>.supported;

// Arguments that fit the format's conversions, in number and type.
template <FormatText F, class... Args>
concept ArgumentsFit =
    SupportedFormat<F> && sizeof...(Args) == formats::format_of<F>.argument_count
    && formats::each_argument_fits<F, std::tuple<Args...>>(
        std::make_index_sequence<formats::format_of<F>.field_count>{});
