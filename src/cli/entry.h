// The program entry: a whole run from the command-line words to its exit
// status.
#pragma once

#include "cli/run.h"

// The texts of a run that memory runs out for: the working storage's own,
// and every other shortage's.
constexpr char working_storage_shortage[] = "vokt: CALLOC returned NULL, not enough memory.";
constexpr char memory_shortage[] = "vokt: not enough memory.";

// Runs the program on the words after argv[0]. Every shortage of memory
// ends the run, with the abort text on standard error and status
// exit_abort.
int program_entry(int argc, char** argv, ZeroedAllocator allocate);
