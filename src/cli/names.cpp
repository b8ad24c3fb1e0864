// The library names of a run: completed with .LBR, checked for their
// type, counted against the limit.
#include "cli/names.h"

#include "io/output.h"
#include "platform/platform.h"

// Completes each word of a run, checks its type and keeps the accepted names for the loop over the
// libraries. The check works on an upper-cased copy, while name_table takes the letters as typed.
// accept_names must return true before the two globals are used: after a refusal the table may
// hold names already, but name_count still has its former value.
std::vector<std::string> name_table;
int name_count = 0;

namespace {

constexpr char library_type[] = ".LBR";

void print_filetype_message()
{
    out_printf<"vokt:\tError- illegal filetype for library file.\n">();
    out_printf<"\tIf a filetype is supplied, it must be \".LBR\".\n">();
    out_printf<"\tIf no filetype is supplied, \".LBR\" is assumed.\n">();
}

// The message names the limit in its text.
static_assert(max_names == 128);

void print_too_many_message(size_t count)
{
    out_printf<"vokt: Program only allows 128 input names,\n">();
    out_printf<"      and %d names are present.  Please cut\n">(static_cast<int>(count));
    out_printf<"      down on size of input list.\n">();
}

} // namespace

std::string complete_as_typed(const std::string& word)
{
    std::string name = word;
    if (type_dot(name) == std::string::npos)
        name += library_type;
    return name;
}

std::string upper_completed_name(const std::string& word)
{
    return ascii_upper(complete_as_typed(word));
}

// A completed name always has a '.' that begins its type.
bool has_library_type(const std::string& name)
{
    // Four characters are compared, so ONE.LBRX passes as well, while ONE.LB is refused. The name
    // must contain a '.', since compare throws for a position past its end.
    auto begins_with_type = [&](size_t dot) { return name.compare(dot, 4, library_type) == 0; };
    return begins_with_type(type_dot(name)) || begins_with_type(last_type_dot(name));
}

void make_shown_name(const std::string& typed, std::string& shown)
{
    shown = ascii_upper(typed);
    cut_as_opened(shown);
    shown_for_output(shown, out_is_terminal());
}

bool is_library_word(const std::string& word)
{
    return has_library_type(upper_completed_name(word));
}

bool accept_names(const std::vector<std::string>& words, size_t count)
{
    name_table.clear();
    name_table.reserve(words.size() < max_names ? words.size() : max_names);
    for (const std::string& word : words) {
        if (!is_library_word(word)) {
            print_filetype_message();
            err_line("vokt: not a library name: ", word, " (its type must begin with .LBR)");
            return false;
        }
        // A word past the limit is still checked above, so a wrong type among the extra words is
        // reported before their number is.
        if (name_table.size() < max_names)
            name_table.push_back(complete_as_typed(word));
    }
    // Tests count rather than the table's size, which stops at max_names.
    if (count > max_names) {
        print_too_many_message(count);
        return false;
    }
    name_count = static_cast<int>(count);
    return true;
}
