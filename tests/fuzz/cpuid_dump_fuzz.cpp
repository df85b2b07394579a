// CPUID register dumps come with bug reports and captured machines, processor-relationship buffers
// from the operating system: every byte is hostile to the readers and decoders.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "inventory/cpu/identification.h"
#include "inventory/cpu/processor_relationships.h"
#include "inventory/cpu/topology.h"
#include "platform/cpuid_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto dump = platform::ParseCpuidDump(text);
    // What we write we must read back to the same answers.
    const auto again = platform::ParseCpuidDump(platform::FormatCpuidDump(dump));
    if (again.processors.size() != dump.processors.size()) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < dump.processors.size(); ++i) {
        if (again.processors[i].All() != dump.processors[i].All()) {
            __builtin_trap();
        }
        inventory::cpu::IdentifyContext context;
        context.cpuCount = static_cast<std::uint32_t>(dump.processors.size());
        (void)inventory::cpu::Identify(dump.processors[i], context);
    }
    (void)inventory::cpu::TopologyOfDump(dump);
    const std::span<const std::uint8_t> bytes(data, size);
    inventory::cpu::RelationshipCounts counts;
    inventory::cpu::DecodeRelationshipsEx(bytes, true, counts);
    inventory::cpu::DecodeRelationships(bytes, counts);
    return 0;
}
