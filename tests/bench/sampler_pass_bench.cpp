// One pass of the processor-load sampler on a large machine: 128 logical processors and 500
// processes, every reading present (times, cycle counters, power, performance distribution, process
// cycles, memory). The pass is a pure function of the readings, so each iteration feeds the next
// set of growing counters; a few processes end and start in every pass, as on a busy desktop.
// Run by scripts/bench.sh, which compares the time with the sampler's 500 ms interval.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "sensors/sys_proc_mon_pass.h"

namespace {

constexpr std::uint32_t kProcessors = 128;
constexpr std::uint32_t kProcesses = 500;
constexpr std::uint32_t kReplacedPerPass = 5;

// A distribution buffer of wide (16-byte) states: count, offsets, then each processor's number,
// state count and two states.
std::vector<std::uint8_t> Distribution(std::uint64_t pass) {
    const std::size_t header = 4 + 4 * std::size_t{kProcessors};
    const std::size_t perProcessor = 8 + 2 * 16;
    std::vector<std::uint8_t> buffer(header + perProcessor * kProcessors);
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(buffer.data() + at, &v, 4); };
    auto put64 = [&](std::size_t at, std::uint64_t v) { std::memcpy(buffer.data() + at, &v, 8); };
    put32(0, kProcessors);
    for (std::uint32_t i = 0; i < kProcessors; ++i) {
        const std::size_t at = header + perProcessor * i;
        put32(4 + 4 * std::size_t{i}, static_cast<std::uint32_t>(at));
        put32(at, i);
        put32(at + 4, 2);
        put64(at + 8, pass * 700 + i);
        buffer[at + 16] = 100;
        put64(at + 24, pass * 300);
        buffer[at + 32] = 60;
    }
    return buffer;
}

sensors::TSysProcMonReadings Readings(std::uint64_t pass) {
    sensors::TSysProcMonReadings r;
    r.power = platform::PowerStatusReading{1, 8, 255, 0};
    std::vector<std::uint64_t> cycles(kProcessors), idle(kProcessors);
    std::vector<platform::ProcessorTimes> times(kProcessors);
    std::vector<platform::ProcessorPowerReading> power(kProcessors);
    for (std::uint32_t i = 0; i < kProcessors; ++i) {
        cycles[i] = pass * 1'500'000'000 + i * 1000;
        idle[i] = pass * 1'200'000'000 + i * 500;
        times[i] = {pass * 4'000'000, pass * 4'500'000, pass * 500'000};
        power[i] = {i, 3000, 2800, 3000};
    }
    r.cycles = std::move(cycles);
    r.idleCycles = std::move(idle);
    r.totalTimes = std::move(times);
    r.powerInfo = std::move(power);
    r.distribution = Distribution(pass);
    r.wideDistributionStates = true;
    std::vector<platform::ProcessCycleEntry> processes(kProcesses);
    for (std::uint32_t p = 0; p < kProcesses; ++p) {
        // The last few slots get a new process (new id and creation time) in every pass.
        const bool replaced = p >= kProcesses - kReplacedPerPass;
        const std::uint32_t pid = replaced ? static_cast<std::uint32_t>(100000 + pass * 8 + p) : 4 * (p + 1);
        processes[p] = {pid, replaced ? static_cast<std::int64_t>(pass) : 1, pass * 1'000'000 + p, true};
    }
    r.processes = std::move(processes);
    r.memory = platform::MemoryStatusReading{40, 64ull << 30, 38ull << 30, 80ull << 30, 50ull << 30};
    r.performance =
        platform::PerformanceInformationReading{4'000'000, 20'000'000, 4096, 90'000, kProcesses, 6000};
    return r;
}

void SamplerPass(benchmark::State& bench) {
    // Readings of a few hundred passes made beforehand: only the pass itself is timed.
    constexpr std::uint64_t kPrepared = 64;
    std::vector<sensors::TSysProcMonReadings> readings;
    readings.reserve(kPrepared);
    for (std::uint64_t i = 1; i <= kPrepared; ++i) {
        readings.push_back(Readings(i));
    }
    sensors::TSysProcMonState state(kProcessors);
    std::uint64_t pass = 0;
    for (auto _ : bench) {
        const sensors::TSysProcMonReadings& r = readings[pass % kPrepared];
        if (pass % kPrepared == 0) {
            // The counters start again from the first reading: a fresh state, as after a restart.
            bench.PauseTiming();
            state = sensors::TSysProcMonState(kProcessors);
            bench.ResumeTiming();
        }
        sensors::UpdateProcessorTimes(state, r.totalTimes, std::nullopt);
        sensors::RunRefreshPass(state, r, nullptr);
        benchmark::DoNotOptimize(state.cpuUsage.Value);
        ++pass;
    }
}
BENCHMARK(SamplerPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
