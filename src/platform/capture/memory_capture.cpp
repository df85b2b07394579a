/*
 * Turns the answers of the memory-status interface into lines such as "statusEx.memoryLoad=42" and
 * back. One table of fields per record type drives both directions: CaptureMemoryText walks it to
 * print, ApplyMemoryText searches it to find where a number goes. The prefix picks the call, so
 * the two status calls share a table and differ only in prefix. A call without an answer prints no
 * lines, and reading creates a record only when a line names one of its fields, so absence
 * survives the round trip.
 */
#include "platform/capture/memory_capture.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "core/text.h"

namespace platform::capture {
namespace {

// One key of memory.txt: which answer it belongs to and where its number goes.
template <typename Record>
struct Field {
    std::string_view key;
    std::function<void(Record&, std::uint64_t)> set;
    std::function<std::uint64_t(const Record&)> get;
};

// Ties a key to a member through a setter and a getter that capture the member pointer. Numbers
// travel as 64-bit whatever the member's width, so the setter checks the range before narrowing:
// 4294967296 doesn't go into a 32-bit member.
template <typename Record, typename Member>
Field<Record> MakeField(std::string_view key, Member Record::*member) {
    // A number too large for its field is not taken (the record keeps 0 there).
    return {key,
            [member](Record& r, std::uint64_t v) {
                if (v <= std::numeric_limits<Member>::max()) {
                    r.*member = static_cast<Member>(v);
                }
            },
            [member](const Record& r) { return static_cast<std::uint64_t>(r.*member); }};
}

const std::vector<Field<PerformanceFigures>>& PerformanceFields() {
    // Built on first use and kept for the life of the program; the order here is the order of the
    // lines written.
    static const std::vector<Field<PerformanceFigures>> fields = {
        MakeField("commitTotal", &PerformanceFigures::commitTotal),
        MakeField("commitLimit", &PerformanceFigures::commitLimit),
        MakeField("systemCache", &PerformanceFigures::systemCache),
        MakeField("kernelPaged", &PerformanceFigures::kernelPaged),
        MakeField("kernelNonpaged", &PerformanceFigures::kernelNonpaged),
        MakeField("pageSize", &PerformanceFigures::pageSize),
    };
    return fields;
}

const std::vector<Field<MemoryStatusFigures>>& StatusFields() {
    static const std::vector<Field<MemoryStatusFigures>> fields = {
        MakeField("memoryLoad", &MemoryStatusFigures::memoryLoad),
        MakeField("totalPhys", &MemoryStatusFigures::totalPhys),
        MakeField("availPhys", &MemoryStatusFigures::availPhys),
        MakeField("totalPageFile", &MemoryStatusFigures::totalPageFile),
        MakeField("availPageFile", &MemoryStatusFigures::availPageFile),
        MakeField("totalVirtual", &MemoryStatusFigures::totalVirtual),
        MakeField("availVirtual", &MemoryStatusFigures::availVirtual),
    };
    return fields;
}

const std::vector<Field<AddressSpaceFigures>>& AddressFields() {
    static const std::vector<Field<AddressSpaceFigures>> fields = {
        MakeField("pageSize", &AddressSpaceFigures::pageSize),
        MakeField("allocationGranularity", &AddressSpaceFigures::allocationGranularity),
        MakeField("minimumApplicationAddress", &AddressSpaceFigures::minimumApplicationAddress),
        MakeField("maximumApplicationAddress", &AddressSpaceFigures::maximumApplicationAddress),
    };
    return fields;
}

// Takes the text only when all of it is one unsigned 64-bit decimal: "42" gives 42, while "",
// "-1", "42 kB" and "18446744073709551616" give nullopt.
std::optional<std::uint64_t> Decimal(std::string_view text) {
    std::uint64_t v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return v;
}

// The result says whether prefix and name were recognised, which ends the caller's chain, not
// whether the number was stored.
template <typename Record>
bool Apply(std::string_view prefix, const std::vector<Field<Record>>& fields, std::string_view key,
           std::uint64_t value, std::optional<Record>& record) {
    if (key.substr(0, prefix.size()) != prefix) {
        return false;
    }
    const std::string_view name = key.substr(prefix.size());
    for (const Field<Record>& field : fields) {
        if (field.key == name) {
            if (!record) {
                // The record comes into being before the range check in the setter, so a known key
                // with an oversized number still makes the call answer, with that field left as it
                // was.
                record.emplace();
            }
            field.set(*record, value);
            return true;
        }
    }
    return false;
}

template <typename Record>
void Write(std::string& out, std::string_view prefix, const std::vector<Field<Record>>& fields,
           const std::optional<Record>& record) {
    if (!record) {
        return;
    }
    for (const Field<Record>& field : fields) {
        out += std::string(prefix) + std::string(field.key) + "=" + std::to_string(field.get(*record)) + "\n";
    }
}

}  // namespace

void ApplyMemoryText(fake::FakeMemoryStatus& memory, std::string_view text) {
    for (const std::string& rawLine : core::Split(text, '\n')) {
        const std::string line = core::Trim(rawLine);
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string_view key = std::string_view(line).substr(0, eq);
        const auto value = Decimal(std::string_view(line).substr(eq + 1));
        if (!value) {
            continue;
        }
        // Used for its short circuit: the tables are tried until one takes the key. The dot keeps
        // the prefixes apart, since "statusEx.totalPhys" doesn't begin with "status.".
        Apply("performance.", PerformanceFields(), key, *value, memory.performance) ||
            Apply("statusEx.", StatusFields(), key, *value, memory.statusEx) ||
            Apply("status.", StatusFields(), key, *value, memory.statusLegacy) ||
            Apply("addressSpace.", AddressFields(), key, *value, memory.addressSpace);
    }
}

std::string CaptureMemoryText(const IMemoryStatus& memory) {
    std::string out;
    Write(out, "performance.", PerformanceFields(), memory.PerformanceInfo());
    Write(out, "statusEx.", StatusFields(), memory.MemoryStatusEx());
    Write(out, "status.", StatusFields(), memory.MemoryStatusLegacy());
    Write(out, "addressSpace.", AddressFields(), memory.AddressSpace());
    return out;
}

}  // namespace platform::capture
