// A system layer for the fuzz targets: one file whose bytes the fuzzer
// gives, a drive A that holds a few names, and output that goes nowhere.
#pragma once

#include <cstddef>
#include <cstdint>

void memory_file_set(const uint8_t* data, size_t size);
