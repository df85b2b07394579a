/*
 * Judges a drive's health from its stored NVMe log or, without one, from its SMART attributes. An
 * assessment starts as good once there is data, and each finding adds a reason and can only make
 * the verdict worse. With no data the assessment keeps its default and carries no reasons.
 */
#include "inventory/storage/health_verdict.h"

#include <algorithm>
#include <string>

#include "inventory/storage/nvme.h"
#include "inventory/storage/smart_attributes.h"

namespace inventory::storage {
namespace {

void Lower(HealthAssessment& a, THealthVerdict to, std::string reason) {
    // Taking the maximum relies on THealthVerdict rising from good through caution to bad. A
    // milder finding after a worse one still adds its reason.
    a.Verdict = std::max(a.Verdict, to);
    a.Reasons.push_back(std::move(reason));
}

void AssessNvme(const NvmeHealth& h, HealthAssessment& a) {
    static constexpr struct {
        int bit;
        THealthVerdict verdict;
        const char* text;
    } kWarnings[] = {{0, THealthVerdict::hvBad, "available spare below its threshold (critical warning)"},
                     {1, THealthVerdict::hvCaution, "temperature outside its limits (critical warning)"},
                     {2, THealthVerdict::hvBad, "reliability degraded (critical warning)"},
                     {3, THealthVerdict::hvBad, "media placed in read-only mode (critical warning)"},
                     {4, THealthVerdict::hvBad, "volatile memory backup failed (critical warning)"}};
    for (const auto& w : kWarnings) {
        // Each set bit is reported by itself: a warning byte of 05h sets bits 0 and 2 and gives
        // two reasons, both bad.
        if ((h.CriticalWarning >> w.bit) & 1) {
            Lower(a, w.verdict, w.text);
        }
    }
    // A threshold of 0 means there is nothing to compare with. Low spare can appear twice, here
    // with its figures and above as a warning bit.
    if (h.SpareThreshold != 0 && h.AvailableSpare < h.SpareThreshold) {
        Lower(a, THealthVerdict::hvBad,
              "available spare " + std::to_string(h.AvailableSpare) + "% below " +
                  std::to_string(h.SpareThreshold) + "%");
    }
    // The higher limit is tested first so that one reason is given: 95 is caution, 100 or more is
    // bad.
    if (h.PercentageUsed >= 100) {
        Lower(a, THealthVerdict::hvBad, "percentage used " + std::to_string(h.PercentageUsed));
    } else if (h.PercentageUsed >= 90) {
        Lower(a, THealthVerdict::hvCaution, "percentage used " + std::to_string(h.PercentageUsed));
    }
    if (h.MediaErrors > 0) {
        Lower(a, THealthVerdict::hvCaution, std::to_string(h.MediaErrors) + " media errors");
    }
}

void AssessAta(const std::vector<SmartAttribute>& attributes, HealthAssessment& a) {
    std::uint64_t badSectors = 0;
    for (const SmartAttribute& at : attributes) {
        const std::string name = std::to_string(at.Id) + " " + std::string(SmartAttributeName(at.Id));
        // A present failure hides a past one, so an attribute gives at most one threshold reason.
        // The sector count below is judged separately and can add another.
        if (at.FailingNow()) {
            Lower(a, THealthVerdict::hvBad, name + " at or below its threshold");
        } else if (at.FailedInPast()) {
            Lower(a, THealthVerdict::hvCaution, name + " reached its threshold in the past");
        }
        if (at.Id == 5 || at.Id == 197 || at.Id == 198) {
            // The low 32 bits: some makers keep other counters in the upper raw bytes.
            const std::uint64_t count = at.RawValue() & 0xFFFFFFFFu;
            if (count > 0) {
                badSectors += count;
                Lower(a, THealthVerdict::hvCaution, name + ": " + std::to_string(count));
            }
        }
    }
    // The sum covers attributes 5, 197 and 198. Counts of 60 and 50 are each caution but together
    // make 110, which is bad; exactly 100 stays caution.
    if (badSectors > 100) {
        Lower(a, THealthVerdict::hvBad,
              std::to_string(badSectors) + " reallocated, pending or uncorrectable sectors");
    }
}

}  // namespace

HealthAssessment AssessHealth(const TDeviceInfo& r) {
    HealthAssessment a;
    if (const auto h = DecodeNvmeHealth(r.NvmeHealthLog)) {
        // Set before the checks, because Lower can only worsen the verdict and a drive without
        // findings must end as good.
        a.Verdict = THealthVerdict::hvGood;
        AssessNvme(*h, a);
        return a;
    }
    const auto attributes = DecodeSmartAttributes(r.SMART, r.SMARTThresholds);
    if (attributes.empty()) {
        return a;
    }
    a.Verdict = THealthVerdict::hvGood;
    AssessAta(attributes, a);
    return a;
}

const char* HealthVerdictText(THealthVerdict verdict) {
    switch (verdict) {
        case THealthVerdict::hvGood:
            return "good";
        case THealthVerdict::hvCaution:
            return "caution";
        case THealthVerdict::hvBad:
            return "bad";
        // Leaves the switch for the shared return, which also covers values outside the
        // enumeration. Having no default label lets compilers warn when a new verdict lacks a
        // text.
        case THealthVerdict::hvUnknown:
            break;
    }
    return "unknown";
}

}  // namespace inventory::storage
