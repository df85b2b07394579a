// Installed updates and hotfixes of the operating-system collector.
#include <functional>

#include "core/text.h"
#include "inventory/operating_system.h"
#include "inventory/os/install_date.h"

namespace inventory {
namespace {

using platform::RegRoot;

constexpr std::string_view kUpdates = "SOFTWARE\\Microsoft\\Updates";
constexpr std::string_view kHotFix = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\HotFix";

bool HasId(const TUpdates& updates, std::string_view id) {
    for (const auto& u : updates) {
        if (core::SameText(u.ID, id)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Reads two registry layouts: under Updates the ids sit three key levels down, while under HotFix
// each direct subkey is an id. Updates has to go first, because the HotFix pass skips ids already
// listed and so keeps the record with more fields.
void TOrdex_OperatingSystem::ReadRegistryUpdates() {
    const auto& reg = *Platform().registry;
    const auto text = [&](const std::string& key, std::string_view name) {
        return platform::ReadString(reg, RegRoot::LocalMachine, key, name).value_or("");
    };
    for (const std::string& a : reg.EnumKeys(RegRoot::LocalMachine, kUpdates)) {
        const std::string keyA = std::string(kUpdates) + "\\" + a;
        for (const std::string& b : reg.EnumKeys(RegRoot::LocalMachine, keyA)) {
            const std::string keyB = keyA + "\\" + b;
            for (const std::string& c : reg.EnumKeys(RegRoot::LocalMachine, keyB)) {
                const std::string keyC = keyB + "\\" + c;
                TUpdateRecord r;
                r.ID = c;
                // The two outer key names become the service pack text: Updates\Windows
                // XP\SP3\KB123456 gives the id KB123456 and the text "Windows XP SP3".
                r.SPInEffect = a + " " + b;
                r.Description = text(keyC, "Description");
                r.InstallDate = text(keyC, "InstalledDate");
                r.InstalledBy = text(keyC, "InstalledBy");
                r.Comment = text(keyC, "Type");
                data_.updates.push_back(std::move(r));
            }
        }
    }
    for (const std::string& k : reg.EnumKeys(RegRoot::LocalMachine, kHotFix)) {
        const std::string key = std::string(kHotFix) + "\\" + k;
        const auto installed = reg.ReadValue(RegRoot::LocalMachine, key, "Installed");
        // The flag may be stored as a number or as text, so both 1 and "1" count. A missing value
        // gives an empty optional, which equals neither.
        const bool on = platform::ReadDword(reg, RegRoot::LocalMachine, key, "Installed") == 1u ||
                        platform::ReadString(reg, RegRoot::LocalMachine, key, "Installed") == "1";
        if (!installed || !on || HasId(data_.updates, k)) {
            continue;
        }
        TUpdateRecord r;
        r.ID = k;
        r.Description = text(key, "Fix Description");
        data_.updates.push_back(std::move(r));
    }
}

// Call this only when the platform has a wmi part, as the pointer is used unchecked. A query that
// gives no result leaves the list as it was.
void TOrdex_OperatingSystem::AddWmiUpdates() {
    const auto rows = Platform().wmi->QueryInstances("root\\CIMV2", "Win32_QuickFixEngineering");
    if (!rows) {
        return;
    }
    auto* os = Platform().os;
    // Stays empty when conversion is off or there is no os part; QfeInstalledOnText is then handed
    // a function without a target.
    std::function<std::uint64_t(std::uint64_t)> toLocal;
    if (ConvertTimeToLocal() && os) {
        toLocal = [os](std::uint64_t ft) { return os->FileTimeToLocal(ft); };
    }
    for (const platform::WmiRow& row : *rows) {
        const auto get = [&](std::string_view name) -> std::optional<std::string> {
            auto v = platform::WmiValue(row, name);
            // The word "null" is treated like an absent value, so the fields below become empty
            // instead of showing it.
            if (v && core::SameText(*v, "null")) {
                return std::nullopt;
            }
            return v;
        };
        TUpdateRecord r;
        r.ID = get("HotFixID").value_or("");
        if (const auto on = get("InstalledOn")) {
            r.InstallDate = QfeInstalledOnText(*on, toLocal);
        }
        // Has to come after InstalledOn: if a row carries both, InstallDate wins and is stored as
        // it stands, without time conversion.
        if (const auto d = get("InstallDate")) {
            r.InstallDate = *d;
        }
        r.InstalledBy = get("InstalledBy").value_or("");
        r.Description = get("Description").value_or("");
        r.SPInEffect = get("ServicePackInEffect").value_or("");
        r.Comment = get("FixComments").value_or("");
        // The id is tested before the move, which would leave r.ID unspecified. A row without
        // HotFixID reaches this test with an empty id.
        if (IsAcceptedHotfixId(r.ID)) {
            data_.updates.push_back(std::move(r));
        }
    }
}

}  // namespace inventory
