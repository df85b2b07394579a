#pragma once
// The monitoring record of one drive: HKCU\Software\Brevant\Quillon\Monitoring\<serial number>.
// The key's existence marks the drive as monitored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/monitoring_rules.h"
#include "platform/registry.h"

namespace app {

struct TMonitoringRecord {
    std::string Device;  // the drive's model
    std::string Type;    // device-type text in the language of the moment it was set up
    TMonitorData Data = TMonitorData::Hours;
    std::uint32_t Value = 0;     // threshold
    std::uint32_t Interval = 0;  // 0 daily, 1 weekly, 2 monthly
    TMonitorAction Action = TMonitorAction::Program;
    std::string Mail = "@";

    bool operator==(const TMonitoringRecord&) const = default;
};

std::string MonitoringKeyPath(std::string_view serial);
bool MonitoringRecordExists(const platform::IRegistry& registry, std::string_view serial);
// Creates the key and writes every value; a key that could not be written whole is removed again
// (when this call created it) and the answer is false.
bool WriteMonitoringRecord(platform::IRegistry& registry, std::string_view serial,
                           const TMonitoringRecord& record);
// Nullopt when the key is missing; missing values read as their defaults.
std::optional<TMonitoringRecord> ReadMonitoringRecord(const platform::IRegistry& registry,
                                                      std::string_view serial);
// True when the key is gone afterwards (also when it never existed).
bool DeleteMonitoringRecord(platform::IRegistry& registry, std::string_view serial);

}  // namespace app
