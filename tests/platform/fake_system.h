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
