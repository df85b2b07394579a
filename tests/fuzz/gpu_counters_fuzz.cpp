// The performance-counter thread parses instance names the graphics driver stack forms and the
// processor performance distribution the kernel fills; both come from outside the program. Every
// parser must take any bytes, and what it answers must agree with the input it was given.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_reader.h"
#include "sensors/gpu_instance_name.h"
#include "sensors/gpu_performance.h"
#include "sensors/processor_clock.h"
#include "sensors/sys_proc_mon_pass.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

// Every parsed name lands in a picture; its sums must stay finite and its loads come from its engines.
void FeedPicture(std::string_view text) {
    using namespace sensors;
    TGPUPerformance picture;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view name = text.substr(start, end - start);
        const TGPUInstance engine = ParseEngineInstance(name);
        picture.Add(engine.LUID, engine.PhysID, engine.EngineID, engine.ProcessID, 1, 0, 0);
        const TGPUInstance memory = ParseProcessMemoryInstance(name);
        Check(memory.EngineID == -1);
        picture.Add(memory.LUID, memory.PhysID, memory.EngineID, memory.ProcessID, 0, 1, 1);
        bool found = false;
        const TLUID adapter = ParseAdapterMemoryInstance(name, found);
        Check(found || adapter == TLUID{});
        start = end + 1;
    }
    picture.SortEngines();
    const double busiest = picture.FillUtilization();
    for (const TGPU& unit : picture.Units) {
        Check(unit.Utilization <= busiest);
        for (std::size_t i = 1; i < unit.Engines.size(); ++i) {
            Check(unit.Engines[i - 1].ID <= unit.Engines[i].ID);
        }
    }
}

// A name formed from fields taken from the input must parse back to those fields.
void RoundTrip(const std::uint8_t* data, std::size_t size) {
    if (size < 20) {
        return;
    }
    const core::ByteReader r(std::span<const std::uint8_t>(data, size));
    const std::uint32_t pid = r.U32(0);
    const std::uint32_t high = r.U32(4);
    const std::uint32_t low = r.U32(8);
    const std::uint32_t phys = r.U32(12);
    const std::uint32_t engine = r.U32(16) & 0x7FFFFFFF;
    char name[160];
    std::snprintf(name, sizeof name, "pid_%u_luid_0x%08X_0x%08x_phys_%u_eng_%u_engtype_3D", pid, high, low,
                  phys, engine);
    const sensors::TGPUInstance parsed = sensors::ParseEngineInstance(name);
    Check(parsed.ProcessID == pid && parsed.LUID.LowPart == low &&
          parsed.LUID.HighPart == static_cast<std::int32_t>(high) && parsed.PhysID == phys &&
          parsed.EngineID == static_cast<std::int32_t>(engine));
    std::snprintf(name, sizeof name, "luid_0x%08x_0x%08X_phys_%u", high, low, phys);
    bool found = false;
    const sensors::TLUID adapter = sensors::ParseAdapterMemoryInstance(name, found);
    Check(found && adapter.LowPart == low && adapter.HighPart == static_cast<std::int32_t>(high));
}

// A distribution that parses must describe every processor the header counts, each state inside the
// buffer; the clock from two of them never leaves the processors' range.
void Distribution(std::span<const std::uint8_t> bytes) {
    for (const bool wide : {false, true}) {
        const auto parsed = sensors::ParsePerformanceDistribution(bytes, wide);
        if (!parsed) {
            continue;
        }
        const core::ByteReader r(bytes);
        Check(parsed->size() == r.U32(0));
        for (const auto& states : *parsed) {
            Check(states.size() * (wide ? 16 : 8) <= bytes.size());
            for (const sensors::TPerfStateHits& s : states) {
                Check(s.percent <= 100);
            }
        }
        if (parsed->size() > 4096) {
            continue;
        }
        std::vector<sensors::TCPURecord> cpus(parsed->size());
        for (auto& cpu : cpus) {
            cpu.MaxClock = 3000;
        }
        // Counted from nothing, every hit lies between the two distributions.
        auto previous = *parsed;
        for (auto& states : previous) {
            for (sensors::TPerfStateHits& s : states) {
                s.hits = 0;
            }
        }
        const double clock = sensors::DistributionClock(previous, *parsed, cpus);
        // Hits near 2^64 lose their last digits as doubles: allow that rounding, nothing more.
        Check(clock == -1 || (clock >= 0 && clock <= 3000 * (1 + 1e-9)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)sensors::ParseLuid(text);
    FeedPicture(text);
    RoundTrip(data, size);
    Distribution(std::span<const std::uint8_t>(data, size));
    return 0;
}
