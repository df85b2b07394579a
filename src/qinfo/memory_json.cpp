/*
 * Turns a memory collector's figures into JSON members, each passed through one helper that casts
 * it to the signed number the writer takes; the caller opens and closes the object around them.
 */
#include "qinfo/memory_json.h"

namespace qinfo {
namespace {

void Bytes(core::JsonWriter& json, std::string_view key, std::uint64_t value) {
    // Every memory figure of a 64-bit system stays below 2^63.
    json.Number(key, static_cast<std::int64_t>(value));
}

}  // namespace

void WriteMemory(core::JsonWriter& json, const inventory::TOrdex_Memory& memory) {
    Bytes(json, "PhysicalTotal", memory.PhysicalTotal());
    Bytes(json, "PhysicalFree", memory.PhysicalFree());
    Bytes(json, "VirtualTotal", memory.VirtualTotal());
    Bytes(json, "VirtualFree", memory.VirtualFree());
    Bytes(json, "PageFileTotal", memory.PageFileTotal());
    Bytes(json, "PageFileFree", memory.PageFileFree());
    // Bytes adds no unit and scales nothing, so a load of 42 is written as 42, and the address
    // limits below go through it as plain numbers.
    Bytes(json, "MemoryLoad", memory.MemoryLoad());
    Bytes(json, "AllocGranularity", memory.AllocGranularity());
    Bytes(json, "MinAppAddress", memory.MinAppAddress());
    Bytes(json, "MaxAppAddress", memory.MaxAppAddress());
    Bytes(json, "PageSize", memory.PageSize());
    Bytes(json, "LimitCommitCharge", memory.LimitCommitCharge());
    Bytes(json, "CurrentCommitCharge", memory.CurrentCommitCharge());
    Bytes(json, "SystemCache", memory.SystemCache());
    Bytes(json, "PagedPool", memory.PagedPool());
    Bytes(json, "NonPagedPool", memory.NonPagedPool());
}

}  // namespace qinfo
