/*
 * Queries a processor's basic, extended and Transmeta leaf ranges and records the answers. The
 * base leaf of a range reports its last leaf, and leaves with sub-leaves are asked again up to a
 * limit or an end marker. The pin is held across all queries for one table.
 */
#include "platform/cpuid_reader.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::uint32_t kLeavesPerRange = 64;
constexpr std::uint32_t kExtendedBase = 0x80000000;
constexpr std::uint32_t kTransmetaBase = 0x80860000;

bool Zero(const CpuidRegs& r) {
    return r.eax == 0 && r.ebx == 0 && r.ecx == 0 && r.edx == 0;
}

// How many sub-leaves of a leaf to ask for, given its sub-leaf 0.
std::uint32_t SubleafLimit(std::uint32_t leaf, const CpuidRegs& first) {
    switch (leaf) {
        case 0x07:
            // EAX of sub-leaf 0 is the highest sub-leaf: 2 gives a limit of 3, so 1 and 2 are
            // asked.
            return std::min<std::uint32_t>(first.eax, 7) + 1;
        case 0x0D:
            return 64;
        case 0x18:
            return std::min<std::uint32_t>(first.eax, 31) + 1;
        case 0x04:
        case 0x8000001D:
            return 16;
        default:
            return 8;
    }
}

// Deterministic cache and topology leaves end with their first empty sub-leaf.
bool EndsList(std::uint32_t leaf, const CpuidRegs& r) {
    switch (leaf) {
        case 0x04:
        case 0x8000001D:
            // The low five bits are the cache type; 0 means no more caches.
            return (r.eax & 0x1F) == 0;
        case 0x0B:
        case 0x1F:
            return (r.ebx & 0xFFFF) == 0 || ((r.ecx >> 8) & 0xFF) == 0;
        default:
            return false;
    }
}

void ReadRange(IProcessor& p, std::uint32_t base, CpuidLeaves& out) {
    const auto head = p.Cpuid(base, 0);
    out.Set(base, 0, head);
    // The base answer is already stored at this point, even when the range turns out to be absent.
    if ((head.eax & 0xFFFF0000u) != (base & 0xFFFF0000u) && base != 0) {
        return;
    }
    // A reported maximum of 80000100h is cut to 8000003Fh.
    const std::uint32_t last = std::min(head.eax, base + kLeavesPerRange - 1);
    for (std::uint32_t leaf = base + 1; leaf <= last; ++leaf) {
        const auto first = p.Cpuid(leaf, 0);
        out.Set(leaf, 0, first);
        if (!HasSubleaves(leaf) || EndsList(leaf, first)) {
            continue;
        }
        const std::uint32_t limit = SubleafLimit(leaf, first);
        for (std::uint32_t sub = 1; sub < limit; ++sub) {
            const auto r = p.Cpuid(leaf, sub);
            if (EndsList(leaf, r)) {
                // The end marker is recorded too. Other all-zero sub-leaves are skipped without
                // stopping, since later ones may hold data.
                out.Set(leaf, sub, r);
                break;
            }
            if (!Zero(r)) {
                out.Set(leaf, sub, r);
            }
        }
    }
}

}  // namespace

CpuidLeaves ReadPinnedLeaves(IProcessor& processor, std::uint32_t cpuIndex) {
    PinnedScope pinned(processor, cpuIndex);
    CpuidLeaves out;
    ReadRange(processor, 0, out);
    ReadRange(processor, kExtendedBase, out);
    const auto transmeta = processor.Cpuid(kTransmetaBase, 0);
    // Checked beforehand because ReadRange would store the base leaf regardless.
    if ((transmeta.eax & 0xFFFF0000u) == kTransmetaBase) {
        ReadRange(processor, kTransmetaBase, out);
    }
    return out;
}

CpuidDump ReadAllProcessors(IProcessor& processor, std::uint32_t count) {
    CpuidDump dump;
    for (std::uint32_t i = 0; i < count; ++i) {
        dump.processors.push_back(ReadPinnedLeaves(processor, i));
    }
    return dump;
}

}  // namespace platform
