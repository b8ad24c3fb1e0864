#include "cli/run.h"

#include <cstdlib>

#include "cli/names.h"
#include "lbr/load.h"
#include "listing/datetime.h"
#include "listing/listing.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace {

constexpr char version[] = " " VOKT_VERSION;
constexpr char version_date[] = "4 Sep 84";

void close_library()
{
    if (library_file != no_file)
        file_close(library_file);
    library_file = no_file;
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

void abort_run(const char* message)
{
    err_write("\nABORT:- ");
    err_write(message);
    err_write("\n");
    std::exit(exit_abort);
}

void allocate_working_storage(ZeroedAllocator allocate)
{
    library_directory = static_cast<LibraryDirectory*>(allocate(1, sizeof(LibraryDirectory)));
    if (library_directory != nullptr)
        time_record = static_cast<TimeRecord*>(allocate(1, sizeof(TimeRecord)));
    if (time_record != nullptr)
        date_record = static_cast<DateRecord*>(allocate(1, sizeof(DateRecord)));
    if (library_directory == nullptr || time_record == nullptr || date_record == nullptr)
        abort_run(out_of_memory);
}

int list_libraries()
{
    for (int i = 0; i < name_count; ++i) {
        const std::string& name = name_table[static_cast<size_t>(i)];
        if (read_directory(name.c_str()) != 1) {
            out_printf<"vokt: Error  %s, invalid or not found\n">(name.c_str());
            close_library();
            return exit_failure;
        }
        out_printf<"\nLibrary: %s">(name.c_str());
        if (entry_at(*library_directory, 0).update_date == 0)
            list_brief();
        else
            list_full();
        close_library();
        if (out_failed())
            return exit_failure;
    }
    return exit_listed;
}

int finish_run(int status)
{
    if (out_flush())
        return status;
    if (!out_error_is_closed_pipe(out_error())) {
        std::string line = "vokt: cannot write standard output: " + error_text(out_error()) + "\n";
        err_write(line.c_str());
    }
    return exit_failure;
}
