// The one stand-in for the system layer, in memory, for the unit tests, the
// fuzz targets and the benchmarks: drives that hold file names in
// directory order, one library file whose bytes are given, and standard
// output collected in memory or dropped. At most one file is open at a
// time: a second open traps, and so does a read or a close of a handle
// that is not open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Drive 0 is A. Each drive's current directory holds these names; without
// a call, drive A holds ONE.LBR, README.TXT, TWO.LBR, THREE.LBR and NOTYPE.
void fake_set_drives(const std::vector<std::vector<std::string>>& drives, int current);
int fake_current_drive();

// Every name opens a file of these bytes, kept as they are (not copied);
// none opens while data is nullptr.
void fake_set_file(const uint8_t* data, size_t size);
// The same with bytes of the stand-in's own; none opens with an empty text.
void fake_set_library(const std::string& bytes);

// Everything written to standard output since the last call.
std::string fake_take_output();
// Everything written to standard error since the last call; it reaches
// the process's standard error too, for death tests.
std::string fake_take_errors();
// Standard output goes to the process's standard error, for death tests.
void fake_output_to_stderr();
// Standard output goes nowhere, for the fuzz targets and the benchmarks.
void fake_drop_output();
// Each read_some and write_some moves at most this many bytes (0: as many
// as asked), as a system's single call may.
void fake_limit_transfers(size_t most);
// Every write_some fails with this error (0: none fails).
void fake_fail_writes(int error);
// Every file_open, or every read_some, fails with this cause (0: none
// fails; an open fails then only while there are no bytes).
void fake_fail_opens(int error);
void fake_fail_reads(int error);
// Every search of a drive's current directory fails with this cause (0:
// none fails).
void fake_fail_searches(int error);
