// The stages of a run after the expansion of its words.
#pragma once

#include <cstddef>

#include "cli/names.h"

constexpr int exit_usage = 0;
constexpr int exit_listed = 0;
constexpr int exit_failure = 1;
constexpr int exit_abort = 32767;

void print_usage();

using ZeroedAllocator = void* (*)(size_t count, size_t size);
// Allocates the directory buffer and the date and time records, in that
// order; false when one of them cannot be had.
bool allocate_working_storage(ZeroedAllocator allocate);

// Loads the library that a completed name names and lists it, or writes
// its error line; the library is closed either way. False when it failed
// to load. `shown` is room of the caller's for the name as shown.
bool list_library(const std::string& name, std::string& shown);
// Lists every library of name_table in turn; stops at the first that fails
// to load. Returns the exit status.
int list_libraries();

// Flushes standard output and turns a failed write into exit status 1,
// with a line on standard error unless the reader has simply gone away.
int finish_run(int status);
