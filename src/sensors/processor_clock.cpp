/*
 * Works out the processor clocks for one sampling pass. UpdateProcessorClock first stores the
 * power information's figures in the state, then parses the last two performance distributions and
 * has DistributionClock weight each state's percentage by its hits between them. The refinement
 * needs a distribution from the preceding call or a seeded one; without it the power figures
 * stand.
 */
#include "sensors/processor_clock.h"

#include <algorithm>

#include "core/byte_reader.h"
#include "core/numbers.h"
#include "sensors/sys_proc_mon_pass.h"

namespace sensors {

std::optional<std::vector<std::vector<TPerfStateHits>>> ParsePerformanceDistribution(
    std::span<const std::uint8_t> buffer, bool wideStates) {
    const core::ByteReader r(buffer);
    const std::uint32_t count = r.U32(0);
    if (r.Failed() || !r.Has(4, std::size_t{count} * 4)) {
        return std::nullopt;
    }
    // A wide state holds a 64-bit hit count with its percent byte at 8, a narrow one a 32-bit
    // count with the byte at 4.
    const std::size_t stateSize = wideStates ? 16 : 8;
    std::vector<std::vector<TPerfStateHits>> out;
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t offset = r.U32(4 + std::size_t{i} * 4);
        const std::uint32_t states = r.U32(offset + 4);
        if (r.Failed() || !r.Has(offset + 8, std::size_t{states} * stateSize)) {
            return std::nullopt;
        }
        std::vector<TPerfStateHits> hits(states);
        for (std::uint32_t s = 0; s < states; ++s) {
            const std::size_t at = offset + 8 + s * stateSize;
            hits[s].hits = wideStates ? r.U64(at) : r.U32(at);
            hits[s].percent = std::min<std::uint8_t>(r.U8(at + (wideStates ? 8 : 4)), 100);
        }
        out.push_back(std::move(hits));
    }
    return out;
}

// Every processor is checked before anything is written, so a mismatch leaves the records
// untouched. With MaxClock 3000, 30 new hits at 100 percent and 10 at 50 give w = 10,500,000 and h
// = 40, hence 10,500,000 / 40 / 100 = 2625 MHz.
double DistributionClock(const std::vector<std::vector<TPerfStateHits>>& previous,
                         const std::vector<std::vector<TPerfStateHits>>& current,
                         std::span<TCPURecord> cpus) {
    if (previous.size() != cpus.size() || current.size() != cpus.size()) {
        return -1;
    }
    for (std::size_t i = 0; i < cpus.size(); ++i) {
        if (previous[i].size() != 2 || current[i].size() != 2) {
            return -1;
        }
    }
    double sumW = 0, sumH = 0;
    for (std::size_t i = 0; i < cpus.size(); ++i) {
        double h = 0, w = 0;
        for (std::size_t s = 0; s < 2; ++s) {
            // A count that went backwards adds no hits; the unsigned subtraction would otherwise
            // wrap to a huge number.
            const std::uint64_t hits =
                current[i][s].hits >= previous[i][s].hits ? current[i][s].hits - previous[i][s].hits : 0;
            h += static_cast<double>(hits);
            w += static_cast<double>(hits) * current[i][s].percent * cpus[i].MaxClock;
        }
        if (h > 0) {
            cpus[i].CurrentClock = static_cast<std::uint32_t>(core::RoundHalfEven(w / h / 100.0));
        }
        // Only the record is raised to the nominal clock; the sums keep the measured figure.
        cpus[i].CurrentClock = std::max(cpus[i].CurrentClock, cpus[i].CurrentClockNominal);
        sumW += w;
        sumH += h;
    }
    return sumH > 0 ? sumW / sumH / 100.0 : -1;
}

void UpdateProcessorClock(TSysProcMonState& state,
                          const std::optional<std::vector<platform::ProcessorPowerReading>>& powerInfo,
                          const std::optional<std::vector<std::uint8_t>>& distribution, bool wideStates) {
    // Rotated before any early return, so a missing distribution costs both this pass and the next
    // their refinement.
    state.prevDistribution = std::move(state.curDistribution);
    state.curDistribution = distribution;
    double firstCurrent = 0;
    if (powerInfo && !powerInfo->empty()) {
        const platform::ProcessorPowerReading& first = powerInfo->front();
        firstCurrent = first.currentMhz;
        state.cpuCurClock.Update(first.currentMhz);
        state.cpuMaxClock.Update(first.maxMhz);
        for (std::size_t i = 0; i < state.cpuData.size() && i < powerInfo->size(); ++i) {
            const platform::ProcessorPowerReading& p = (*powerInfo)[i];
            TCPURecord& cpu = state.cpuData[i];
            cpu.Number = p.number;
            cpu.CurrentClock = cpu.CurrentClockNominal = p.currentMhz;
            cpu.MaxClock = p.maxMhz;
            if (p.maxMhz > state.cpuMaxClock.RoundedValue()) {
                state.cpuMaxClock.Update(p.maxMhz);
            }
        }
    }
    if (!state.prevDistribution || !state.curDistribution) {
        return;
    }
    const auto previous = ParsePerformanceDistribution(*state.prevDistribution, wideStates);
    const auto current = ParsePerformanceDistribution(*state.curDistribution, wideStates);
    if (!previous || !current) {
        return;
    }
    const double clock = DistributionClock(*previous, *current, state.cpuData);
    // A result of -1 can never pass this test, as firstCurrent is at least 0.
    if (clock > firstCurrent) {
        state.cpuCurClock.Update(clock);
    }
}

}  // namespace sensors
