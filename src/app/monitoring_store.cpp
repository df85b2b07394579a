/*
 * Keeps the monitoring settings of a drive in a registry key named after its serial number.
 * Writing, reading and deleting share MonitoringKeyPath and turn away an empty serial, whose path
 * would name the parent key of all records. Reading replaces missing values with defaults and maps
 * Data and Action to existing enumerators. No state is held here; the registry comes from the
 * caller.
 */
#include "app/monitoring_store.h"

#include "core/log.h"

namespace app {

using platform::RegRoot;

std::string MonitoringKeyPath(std::string_view serial) {
    return "Software\\Brevant\\Quillon\\Monitoring\\" + std::string(serial);
}

bool MonitoringRecordExists(const platform::IRegistry& registry, std::string_view serial) {
    return !serial.empty() && registry.KeyExists(RegRoot::CurrentUser, MonitoringKeyPath(serial));
}

bool WriteMonitoringRecord(platform::IRegistry& registry, std::string_view serial,
                           const TMonitoringRecord& record) {
    if (serial.empty()) {
        return false;
    }
    const std::string path = MonitoringKeyPath(serial);
    // Asked before CreateKey, because afterwards a new key can no longer be told from an old one.
    const bool existed = registry.KeyExists(RegRoot::CurrentUser, path);
    // The chain stops at the first refused write, so later values are not attempted.
    const bool written =
        registry.CreateKey(RegRoot::CurrentUser, path) &&
        platform::WriteString(registry, RegRoot::CurrentUser, path, "Device", record.Device) &&
        platform::WriteString(registry, RegRoot::CurrentUser, path, "Type", record.Type) &&
        platform::WriteDword(registry, RegRoot::CurrentUser, path, "Data",
                             static_cast<std::uint32_t>(record.Data)) &&
        platform::WriteDword(registry, RegRoot::CurrentUser, path, "Value", record.Value) &&
        platform::WriteDword(registry, RegRoot::CurrentUser, path, "Interval", record.Interval) &&
        platform::WriteDword(registry, RegRoot::CurrentUser, path, "Action",
                             static_cast<std::uint32_t>(record.Action)) &&
        platform::WriteString(registry, RegRoot::CurrentUser, path, "Mail", record.Mail);
    if (!written) {
        core::log::Error("monitoring", "could not write the monitoring record of " + std::string(serial));
        // A record that was there before stays, since removing its key would end the monitoring of
        // the drive over a failed change. The second KeyExists covers a failed CreateKey, which
        // leaves nothing to remove.
        if (!existed && registry.KeyExists(RegRoot::CurrentUser, path) &&
            !registry.DeleteKey(RegRoot::CurrentUser, path)) {
            core::log::Error("monitoring",
                             "could not remove the partly written record of " + std::string(serial));
        }
    }
    return written;
}

std::optional<TMonitoringRecord> ReadMonitoringRecord(const platform::IRegistry& registry,
                                                      std::string_view serial) {
    if (!MonitoringRecordExists(registry, serial)) {
        return std::nullopt;
    }
    const std::string path = MonitoringKeyPath(serial);
    TMonitoringRecord r;
    r.Device = platform::ReadString(registry, RegRoot::CurrentUser, path, "Device").value_or("");
    r.Type = platform::ReadString(registry, RegRoot::CurrentUser, path, "Type").value_or("");
    // Any stored number other than 0 reads as Lifetime.
    r.Data = static_cast<TMonitorData>(
        platform::ReadDword(registry, RegRoot::CurrentUser, path, "Data").value_or(0) != 0 ? 1 : 0);
    r.Value = platform::ReadDword(registry, RegRoot::CurrentUser, path, "Value").value_or(0);
    // Kept as stored, without a range check; IntervalDays answers one day for an index it does not
    // know.
    r.Interval = platform::ReadDword(registry, RegRoot::CurrentUser, path, "Interval").value_or(0);
    const std::uint32_t action =
        platform::ReadDword(registry, RegRoot::CurrentUser, path, "Action").value_or(0);
    // Numbers above 2 have no enumerator and read as Program, so a stored 3 becomes 0.
    r.Action = static_cast<TMonitorAction>(action <= 2 ? action : 0);
    // A lone "@" stands for no address: IsValidMailAddress refuses it because nothing precedes the
    // sign.
    r.Mail = platform::ReadString(registry, RegRoot::CurrentUser, path, "Mail").value_or("@");
    return r;
}

bool DeleteMonitoringRecord(platform::IRegistry& registry, std::string_view serial) {
    // An empty serial also ends here and reports success without touching the registry.
    if (!MonitoringRecordExists(registry, serial)) {
        return true;
    }
    if (!registry.DeleteKey(RegRoot::CurrentUser, MonitoringKeyPath(serial))) {
        core::log::Error("monitoring", "could not delete the monitoring record of " + std::string(serial));
        return false;
    }
    return true;
}

}  // namespace app
