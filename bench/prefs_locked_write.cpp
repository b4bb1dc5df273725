// What a settings write costs the UI frame that makes it, with the preferences' file free and with
// its write lock held by another process (BEGIN EXCLUSIVE): median and worst per write, against the
// 16.7 ms of a frame at 60 Hz.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/prefs/Prefs.h"
#include "support/SqliteLockHolder.h"
#include "support/TempDir.h"

namespace {

void ReportFrameCost(benchmark::State& state, std::vector<double>& milliseconds) {
    std::sort(milliseconds.begin(), milliseconds.end());
    if (milliseconds.empty()) return;
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["worst_ms"] = milliseconds.back();
    state.counters["frame_ms"] = 1000.0 / 60.0;
}

void WriteEachFrame(benchmark::State& state, bool locked) {
    testing_support::TempDir dir;
    const auto file = dir / plat::Prefs::FILE_NAME;
    plat::Prefs::OpenFile(file)->SetInt("ScreenTime.RemainingSeconds", 1800);
    // The lock's process is forked while no store of this one runs a thread.
    std::unique_ptr<testing_support::SqliteLockHolder> holder;
    if (locked) {
        holder = std::make_unique<testing_support::SqliteLockHolder>(file);
        if (!holder->Locked()) state.SkipWithError("the other process could not take the lock");
    }
    auto prefs = plat::Prefs::OpenFile(file);
    std::vector<double> milliseconds;
    int remaining = 1800;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(prefs->SetInt("ScreenTime.RemainingSeconds", --remaining));
        milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ReportFrameCost(state, milliseconds);
    holder.reset();
    prefs->WaitUntilWritten(std::chrono::seconds(5));
}

void BM_PrefsWriteFileFree(benchmark::State& state) { WriteEachFrame(state, false); }
void BM_PrefsWriteFileLockedByAnotherProcess(benchmark::State& state) { WriteEachFrame(state, true); }

}  // namespace

BENCHMARK(BM_PrefsWriteFileFree)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_PrefsWriteFileLockedByAnotherProcess)->Unit(benchmark::kMillisecond)->Iterations(300);

BENCHMARK_MAIN();
