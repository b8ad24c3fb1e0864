// An in-memory stand-in for the system layer, linked into the unit tests:
// drives that hold file names in directory order, and standard output
// collected in memory.
#pragma once

#include <string>
#include <vector>

// Drive 0 is A. Each drive's current directory holds these names.
void fake_set_drives(const std::vector<std::vector<std::string>>& drives, int current);
int fake_current_drive();
// Everything written to standard output since the last call.
std::string fake_take_output();
// Every name opens a file of these bytes; none opens with an empty text.
void fake_set_library(const std::string& bytes);
// Standard output goes to the process's standard error, for death tests.
void fake_output_to_stderr();
