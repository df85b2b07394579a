#pragma once
// Reads the header and stream directory of a minidump file, enough to check that a written dump
// carries the exception, thread list and module list streams. Used on dumps written under Wine.
#include <cstdint>
#include <span>
#include <vector>

#include "core/byte_reader.h"

namespace testing_crash {

inline constexpr std::uint32_t kMinidumpSignature = 0x504D444D;  // "MDMP"
inline constexpr std::uint32_t kThreadListStream = 3;
inline constexpr std::uint32_t kModuleListStream = 4;
inline constexpr std::uint32_t kExceptionStream = 6;

struct TStreamEntry {
    std::uint32_t type = 0, size = 0, rva = 0;
};

struct TMinidumpDirectory {
    bool valid = false;  // signature right and every listed stream inside the file
    std::vector<TStreamEntry> streams;
    std::uint32_t exceptionThreadId = 0;
    std::uint32_t exceptionCode = 0;
    std::uint64_t exceptionAddress = 0;
    std::uint32_t threadCount = 0;
    std::uint32_t moduleCount = 0;

    const TStreamEntry* Find(std::uint32_t type) const {
        for (const auto& s : streams) {
            if (s.type == type) {
                return &s;
            }
        }
        return nullptr;
    }
};

inline TMinidumpDirectory ReadMinidumpDirectory(std::span<const std::uint8_t> bytes) {
    TMinidumpDirectory dump;
    const core::ByteReader r(bytes);
    if (r.U32(0) != kMinidumpSignature || (r.U32(4) & 0xFFFF) != 0xA793) {
        return dump;
    }
    const std::uint32_t count = r.U32(8);
    const std::uint32_t directory = r.U32(12);
    if (count > 4096 || !r.Has(directory, std::size_t{count} * 12)) {
        return dump;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = directory + std::size_t{i} * 12;
        TStreamEntry e{r.U32(at), r.U32(at + 4), r.U32(at + 8)};
        if (e.type != 0 && !r.Has(e.rva, e.size)) {
            return dump;  // an unused entry (type 0) may point anywhere
        }
        dump.streams.push_back(e);
    }
    if (const auto* s = dump.Find(kExceptionStream); s && s->size >= 32) {
        dump.exceptionThreadId = r.U32(s->rva);
        dump.exceptionCode = r.U32(s->rva + 8);
        dump.exceptionAddress = r.U64(s->rva + 24);
    }
    if (const auto* s = dump.Find(kThreadListStream); s && s->size >= 4) {
        dump.threadCount = r.U32(s->rva);
    }
    if (const auto* s = dump.Find(kModuleListStream); s && s->size >= 4) {
        dump.moduleCount = r.U32(s->rva);
    }
    dump.valid = !r.Failed();
    return dump;
}

}  // namespace testing_crash
