/*
 * Reads firmware identity from the registry and turns the values of the BIOS key into "name=value"
 * lines, which the lookup methods split again on demand. RefreshData takes the system key's texts
 * first, then the UEFI mode, then rebuilds the list and finally settles the Secure Boot state. The
 * list can be emptied on its own through Clear, while the other fields keep their values until the
 * next refresh.
 */
#include "inventory/machine/bios.h"

#include <algorithm>

#include "core/text.h"

namespace inventory {
namespace {

using platform::RegRoot;

constexpr const char* kSystemKey = "HARDWARE\\DESCRIPTION\\System";
constexpr const char* kBiosKey = "HARDWARE\\DESCRIPTION\\System\\BIOS";
constexpr const char* kSecureBootStateKey = "SYSTEM\\CurrentControlSet\\Control\\SecureBoot\\State";
constexpr std::size_t kOtherValueBytes = 255;

// A value of another type: its first 255 bytes as a zero-terminated UTF-16 text.
std::string BytesAsWideText(const std::vector<std::uint8_t>& data) {
    // Clearing the lowest bit keeps the limit even, so a UTF-16 unit is never cut in half: 255
    // bytes become 254.
    const std::size_t limit = std::min(data.size(), kOtherValueBytes) & ~std::size_t{1};
    std::size_t end = 0;
    // Stops at the first zero pair or at the limit. The bytes 41 00 42 00 00 00 end at 4 and give
    // "AB"; empty data gives an empty text.
    while (end + 1 < limit && (data[end] != 0 || data[end + 1] != 0)) {
        end += 2;
    }
    return core::Utf16LeBytesToUtf8(data.data(), end);
}

}  // namespace

TBIOSValue TOrdex_BIOS::GetValue(std::size_t index) const {
    if (index >= values_.size()) {
        return {};
    }
    const std::string& line = values_[index];
    // Only the first "=" separates, so a value that itself contains "=" comes back whole.
    const auto eq = line.find('=');
    if (eq == std::string::npos) {
        return {line, {}};
    }
    return {line.substr(0, eq), line.substr(eq + 1)};
}

// A linear search that splits every line it passes. On a miss the result carries the requested
// name, so a missing entry and an entry with an empty value look the same to the caller.
TBIOSValue TOrdex_BIOS::GetNameValue(std::string_view name) const {
    for (std::size_t i = 0; i < values_.size(); ++i) {
        TBIOSValue value = GetValue(i);
        if (core::SameText(value.Name, name)) {
            return value;
        }
    }
    return {std::string(name), {}};
}

void TOrdex_BIOS::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    const auto& reg = *Platform().registry;
    // The version is normally a multi-string, whose parts are joined with spaces. If it can't be
    // read as one, it is tried as a plain string before settling for an empty text.
    if (const auto lines =
            platform::ReadMultiString(reg, RegRoot::LocalMachine, kSystemKey, "SystemBiosVersion")) {
        copyright_ = core::Join(*lines, " ");
    } else {
        copyright_ =
            platform::ReadString(reg, RegRoot::LocalMachine, kSystemKey, "SystemBiosVersion").value_or("");
    }
    nameString_ = platform::ReadString(reg, RegRoot::LocalMachine, kSystemKey, "Identifier").value_or("");
    date_ = platform::ReadString(reg, RegRoot::LocalMachine, kSystemKey, "SystemBiosDate").value_or("");
    extendedInfo_.clear();
    uefi_ = TFirmware::IsUEFI(Platform().firmware);
    ReadValueList();
    ReadSecureBoot();
    SetDataAvailable(true);
}

void TOrdex_BIOS::ReadValueList() {
    values_.clear();
    const auto& reg = *Platform().registry;
    for (const auto& name : reg.EnumValues(RegRoot::LocalMachine, kBiosKey)) {
        const auto value = reg.ReadValue(RegRoot::LocalMachine, kBiosKey, name);
        // A value that can't be read after being listed is left out and doesn't end the loop.
        if (!value) {
            continue;
        }
        switch (value->type) {
            case platform::RegType::String:
            case platform::RegType::ExpandString:
                values_.push_back(
                    name + "=" +
                    platform::ReadString(reg, RegRoot::LocalMachine, kBiosKey, name).value_or(""));
                break;
            case platform::RegType::Dword: {
                const auto number =
                    platform::ReadDword(reg, RegRoot::LocalMachine, kBiosKey, name).value_or(0);
                // The number is printed as signed, so 0xFFFFFFFF appears as -1.
                values_.push_back(name + "=" + std::to_string(static_cast<std::int32_t>(number)));
                break;
            }
            default:
                values_.push_back(name + "=" + BytesAsWideText(value->data));
                break;
        }
    }
}

void TOrdex_BIOS::ReadSecureBoot() {
    const auto enabled = platform::ReadDword(*Platform().registry, RegRoot::LocalMachine, kSecureBootStateKey,
                                             "UEFISecureBootEnabled");
    // A missing registry value changes nothing, so the state from an earlier refresh survives. Any
    // stored value other than 1 counts as disabled.
    if (enabled) {
        secureBoot_ = *enabled == 1 ? uefisbEnabled : uefisbDisabled;
    }
    // The firmware variable is the truth, but only an administrator may read it.
    if (Platform().machine && Platform().machine->IsElevatedAdministrator()) {
        // Runs after the registry step on purpose, so that for an administrator the firmware's
        // answer replaces it.
        secureBoot_ = TFirmware::UEFISecureBoot(Platform().firmware);
    }
}

}  // namespace inventory
