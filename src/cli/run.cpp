// A run: the words expanded and checked, then each library listed in turn.
#include "cli/run.h"

#include <string>

#include "cli/names.h"
#include "io/output.h"
#include "lbr/load.h"
#include "listing/datetime.h"
#include "listing/listing.h"

namespace {

// Takes a run from its working storage to its exit status. allocate_working_storage must succeed
// first, because list_library dereferences library_directory. list_libraries then walks
// name_table, loading, listing and closing one library at a time, and stops at the first failure.
// finish_run comes last, since text may still wait in the output buffer and a failed write can
// change the status.
constexpr char version[] = " " VOKT_VERSION;
constexpr char version_date[] = "4 Sep 84";

// read_directory sets library_file with every open it makes.
void close_library()
{
    if (library_file != no_file)
        file_close(library_file);
}

} // namespace

void print_usage()
{
    out_printf<"vokt Ver%s, %s; Tarrowin\n">(version, version_date);
    out_printf<"Use:  vokt lbrfile ... [ >output ]\n">();
    out_printf<"      displays Novosielski LBR directories.\n">();
    out_printf<"examples:\tvokt one.lbr\t\tvokt one\n">();
    out_printf<"\t\tvokt *.lbr\t\tvokt a:*.lbr\n">();
    out_printf<"\t\tvokt one two three\tvokt a*.lbr >a-lbr.dir\n">();
}

bool allocate_working_storage(ZeroedAllocator allocate)
{
    library_directory = static_cast<LibraryDirectory*>(allocate(1, sizeof(LibraryDirectory)));
    if (library_directory == nullptr)
        return false;
    time_record = static_cast<TimeRecord*>(allocate(1, sizeof(TimeRecord)));
    if (time_record == nullptr)
        return false;
    date_record = static_cast<DateRecord*>(allocate(1, sizeof(DateRecord)));
    return date_record != nullptr;
}

bool list_library(const std::string& typed, std::string& shown)
{
    make_shown_name(typed, shown);
    // Points into shown, so shown must stay unchanged until the last use of name.
    const char* name = shown.c_str();
    bool loaded = read_directory(name, typed.c_str()) == 1;
    if (loaded) {
        out_printf<"\nLibrary: %s">(name);
        // Entry 0 decides for the whole library: a zero update date there selects the brief
        // listing.
        if (entry_at(*library_directory, 0).update_date == 0)
            list_brief();
        else
            list_full();
        warn_if_cut_short(name);
    } else {
        out_printf<"vokt: Error  %s, invalid or not found\n">(name);
    }
    // Reached after a failed load too, since read_directory may have opened the file before giving
    // up.
    close_library();
    return loaded;
}

int list_libraries()
{
    std::string shown;
    for (int i = 0; i < name_count; ++i) {
        if (!list_library(name_table[static_cast<size_t>(i)], shown))
            return exit_failure;
        // Printing reports no error itself, so this check keeps a run with failed output from
        // reading the remaining libraries.
        if (out_failed())
            return exit_failure;
    }
    return exit_listed;
}

int finish_run(int status)
{
    if (out_flush())
        return status;
    // A reader that has gone away silences the message, but the status is still exit_failure.
    if (!out_reader_gone())
        err_cannot("write standard output", out_error());
    return exit_failure;
}
