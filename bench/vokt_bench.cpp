// Figures for the parts of a run that cost anything: loading and listing a
// directory, the CRC, and the date conversion.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/run.h"
#include "lbr/crc.h"
#include "lbr/load.h"
#include "lbr_builder.h"
#include "listing/datetime.h"
#include "memory_system.h"
#include "io/output.h"
#include "platform/platform.h"

namespace {

// Called by each benchmark that needs the storage; the null test keeps later calls from allocating
// again.
void ensure_storage()
{
    if (library_directory == nullptr)
        (void)allocate_working_storage(std::calloc);
}

// The library is built once, outside the timed loop. `bytes` points into `library`, which must
// therefore not change or go away while the loop runs.
void load_and_list(benchmark::State& state, uint16_t sectors, bool brief)
{
    ensure_storage();
    std::string library = dated_directory(sectors, 0);
    if (brief)
        library[20] = library[21] = 0;  // no update date: the brief listing
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(library.data());
    std::string shown;
    fake_drop_output();
    for (auto _ : state) {
        // Set again for every pass, so its cost is part of the figure.
        fake_set_file(bytes, library.size());
        if (!list_library("BENCH.LBR", shown))
            state.SkipWithError("library did not load");
    }
    out_flush();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * library.size()));
    // Items are directory entries, four to a sector: 64 sectors count as 256 a pass.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * sectors * 4));
}

void BM_LoadAndListFull256(benchmark::State& state)
{
    load_and_list(state, 64, false);
}

void BM_LoadAndListBrief256(benchmark::State& state)
{
    load_and_list(state, 64, true);
}

void BM_LoadAndListFull4(benchmark::State& state)
{
    load_and_list(state, 1, false);
}

// The fixed seed gives the same bytes at each call, so both CRC benchmarks work on equal data.
// Bits 16 to 23 are taken because the low bits of such a generator repeat after short periods.
std::vector<uint8_t> directory_of_noise()
{
    std::vector<uint8_t> bytes(directory_buffer_size);
    unsigned seed = 1;
    for (uint8_t& b : bytes) {
        seed = seed * 1103515245 + 12345;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return bytes;
}

void BM_UpdateCrcBitwise8192(benchmark::State& state)
{
    std::vector<uint8_t> bytes = directory_of_noise();
    for (auto _ : state) {
        uint16_t crc = 0;
        for (uint8_t b : bytes)
            crc = update_crc(b, crc);
        // Two zero bytes follow the data before the result is taken; crc16_xmodem below is given
        // the data alone.
        crc = update_crc(0, update_crc(0, crc));
        // Keeps the compiler from dropping a result that nothing else uses.
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_Crc16XmodemTable8192(benchmark::State& state)
{
    std::vector<uint8_t> bytes = directory_of_noise();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc16_xmodem(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_DayToDateAllDays(benchmark::State& state)
{
    ensure_storage();
    for (auto _ : state) {
        // `day` is wider than 16 bits on purpose: a uint16_t would wrap from 65535 to 0 and the
        // loop would never end.
        for (unsigned day = 0; day <= 0xFFFF; ++day) {
            day_to_date(static_cast<uint16_t>(day));
            benchmark::DoNotOptimize(date_record->day);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 65536));
}

} // namespace

BENCHMARK(BM_LoadAndListFull256);
BENCHMARK(BM_LoadAndListBrief256);
BENCHMARK(BM_LoadAndListFull4);
BENCHMARK(BM_UpdateCrcBitwise8192);
BENCHMARK(BM_Crc16XmodemTable8192);
BENCHMARK(BM_DayToDateAllDays);
BENCHMARK_MAIN();
