/*
 * Answers graphics queries from a map of adapters filled by the test. OpenAdapterFromLuid turns a
 * LUID into a number based on the adapter's place in that map, and QueryAdapterInfo turns the
 * number back into the adapter; statistics go by LUID and need no open. Adding or removing
 * adapters while a handle is in use can shift the numbering, so the map has to be filled first.
 */
#pragma once
// In-memory kernel graphics: adapters by LUID with their answers per query type and per node.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/byte_reader.h"
#include "platform/kernel_graphics.h"

namespace platform::fake {

class FakeKernelGraphics : public IKernelGraphics {
  public:
    struct Adapter {
        bool opens = true;
        std::map<std::uint32_t, std::vector<std::uint8_t>> info;   // by query type; missing = the query fails
        std::map<std::uint32_t, std::vector<std::uint8_t>> nodes;  // node metadata by node index
        std::optional<std::vector<std::uint8_t>> statistics;       // adapter information of the statistics
    };

    // False: D3DKMTOpenAdapterFromLuid is missing.
    bool available = true;
    std::map<AdapterLuid, Adapter> adapters;
    // Mutable because the interface declares opening and closing as const.
    mutable int openCount = 0;
    mutable int closeCount = 0;

    bool CanOpenFromLuid() const override { return available; }
    std::optional<std::uint32_t> OpenAdapterFromLuid(AdapterLuid luid) const override {
        const auto it = adapters.find(luid);
        if (!available || it == adapters.end() || !it->second.opens) {
            return std::nullopt;
        }
        // Failed opens are not counted, so openCount equals closeCount when each successful open
        // was closed once.
        ++openCount;
        return Handle(luid);
    }
    std::optional<std::vector<std::uint8_t>> QueryAdapterInfo(std::uint32_t adapter, std::uint32_t type,
                                                              std::vector<std::uint8_t> data) const override {
        const Adapter* a = ByHandle(adapter);
        if (!a) {
            return std::nullopt;
        }
        const std::map<std::uint32_t, std::vector<std::uint8_t>>* table = &a->info;
        std::uint32_t key = type;
        if (type == kKmtQueryNodeMetadata) {
            table = &a->nodes;
            // A node query carries its node index in the input buffer, in the low 16 bits of the
            // value read: 0x00010002 selects node 2.
            key = core::ByteReader(data).U32(0) & 0xFFFF;
        }
        const auto it = table->find(key);
        if (it == table->end()) {
            return std::nullopt;
        }
        return it->second;
    }
    std::optional<std::vector<std::uint8_t>> QueryAdapterStatistics(AdapterLuid luid) const override {
        const auto it = adapters.find(luid);
        // Empty for an unknown adapter as well as for one without statistics; neither available
        // nor opens is consulted.
        return it == adapters.end() ? std::nullopt : it->second.statistics;
    }
    void CloseAdapter(std::uint32_t) const override { ++closeCount; }

  private:
    // Handles are the adapter's position in the map plus 1.
    std::uint32_t Handle(AdapterLuid luid) const {
        // Counting from 1 keeps 0 free as a number that no adapter has.
        std::uint32_t n = 1;
        for (const auto& entry : adapters) {
            if (entry.first == luid) {
                return n;
            }
            ++n;
        }
        return 0;
    }
    const Adapter* ByHandle(std::uint32_t handle) const {
        std::uint32_t n = 1;
        for (const auto& entry : adapters) {
            // Compares first, then increments: handle 2 matches the second entry, while 0 or a
            // number past the end matches none.
            if (n++ == handle) {
                return &entry.second;
            }
        }
        return nullptr;
    }
};

}  // namespace platform::fake
