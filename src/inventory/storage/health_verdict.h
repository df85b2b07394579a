#pragma once
// One health verdict per drive from its SMART attributes or NVMe health log, with the reasons.
#include <string>
#include <vector>

#include "inventory/storage/device_info.h"

namespace inventory::storage {

enum class THealthVerdict { hvUnknown, hvGood, hvCaution, hvBad };

struct HealthAssessment {
    THealthVerdict Verdict = THealthVerdict::hvUnknown;
    std::vector<std::string> Reasons;  // one line per rule that lowered the verdict
};

// Rules (the README lists them):
// ATA: an attribute whose current value is at or below its non-zero threshold -> bad; one whose worst
// value was -> caution; reallocated (5), pending (197) or offline-uncorrectable (198) sectors above 0
// -> caution, and more than 100 of them together -> bad.
// NVMe: critical-warning bits 0 (spare), 2 (reliability), 3 (read-only), 4 (backup) -> bad, bit 1
// (temperature) -> caution; available spare below its threshold -> bad; percentage used 100 or more
// -> bad, 90 or more -> caution; media errors above 0 -> caution.
// No health data -> unknown; otherwise good.
HealthAssessment AssessHealth(const TDeviceInfo& r);

const char* HealthVerdictText(THealthVerdict verdict);  // "unknown", "good", "caution", "bad"

}  // namespace inventory::storage
