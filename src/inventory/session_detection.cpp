#include "inventory/session_detection.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"

namespace inventory {

namespace {

using platform::RegRoot;

constexpr std::uint32_t kCurrentSession = 0xFFFFFFFF;
// "Count" comes from the registry; a damaged value must not make us read billions of names.
constexpr std::uint32_t kMaxEnumEntries = 1024;

constexpr std::array<std::string_view, 2> kDeviceEnumKeys{
    R"(SYSTEM\CurrentControlSet\Services\Disk\Enum)",
    R"(SYSTEM\CurrentControlSet\Services\cdrom\Enum)",
};

bool EnumKeyContains(const platform::IRegistry& reg, std::string_view path, std::string_view needle) {
    const auto count = platform::ReadDword(reg, RegRoot::LocalMachine, path, "Count").value_or(0);
    for (std::uint32_t i = 0; i < std::min(count, kMaxEnumEntries); ++i) {
        const auto id = platform::ReadString(reg, RegRoot::LocalMachine, path, std::to_string(i));
        if (id && core::ContainsText(*id, needle)) {
            return true;
        }
    }
    return false;
}

// Device identifiers of the disk and optical drives name the virtual hardware of most hypervisors.
bool DeviceIdentifierContains(const platform::IRegistry& reg, std::string_view needle) {
    return std::any_of(kDeviceEnumKeys.begin(), kDeviceEnumKeys.end(),
                       [&](std::string_view path) { return EnumKeyContains(reg, path, needle); });
}

// The firmware version values are multi-strings on real systems, plain strings on some others.
std::optional<std::string> ReadText(const platform::IRegistry& reg, std::string_view path,
                                    std::string_view name) {
    if (auto text = platform::ReadString(reg, RegRoot::LocalMachine, path, name)) {
        return text;
    }
    if (auto items = platform::ReadMultiString(reg, RegRoot::LocalMachine, path, name)) {
        return core::Join(*items, "\n");
    }
    return std::nullopt;
}

bool FirmwareTextContains(const platform::IRegistry& reg, std::string_view needle) {
    struct Source {
        std::string_view path;
        std::string_view name;
    };
    static constexpr std::array<Source, 3> kSources{{
        {R"(HARDWARE\DESCRIPTION\System)", "SystemBiosVersion"},
        {R"(HARDWARE\DESCRIPTION\System)", "VideoBiosVersion"},
        {R"(HARDWARE\DESCRIPTION\System\Bios)", "SystemManufacturer"},
    }};
    return std::any_of(kSources.begin(), kSources.end(), [&](const Source& s) {
        const auto text = ReadText(reg, s.path, s.name);
        return text && core::ContainsText(*text, needle);
    });
}

std::optional<TSessionType> DetectVirtualMachine(const platform::IRegistry& reg,
                                                 const platform::IEnvironment& env) {
    if (DeviceIdentifierContains(reg, "VMWARE")) {
        return stVMWare;
    }
    if (FirmwareTextContains(reg, "VirtualBox")) {
        return stVBOX;
    }
    if ((DeviceIdentifierContains(reg, "VIRTUAL_DISK") || DeviceIdentifierContains(reg, "VIRTUAL_HD")) &&
        FirmwareTextContains(reg, "VRTUAL")) {
        return stHyperV;
    }
    if (DeviceIdentifierContains(reg, "QEMU")) {
        return stQEMU;
    }
    if (reg.KeyExists(RegRoot::LocalMachine, R"(SOFTWARE\Microsoft\Azure)") &&
        env.GetVariable("RoleInstanceID")) {
        return stAzure;
    }
    return std::nullopt;
}

bool IsCitrixSession(const platform::IRegistry& reg) {
    const auto gina = platform::ReadString(
        reg, RegRoot::LocalMachine, R"(SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon)", "GinaDLL");
    if (gina && core::UpperCase(*gina).find("CTXGINA") != std::string::npos) {
        return true;
    }
    return reg.KeyExists(RegRoot::CurrentUser, R"(Software\Citrix\GoToAssist\ConnectionInfo\LastGood\0000)");
}

}  // namespace

bool IsRemoteSession(const platform::IRegistry& registry, const platform::IEnvironment& environment) {
    if (environment.RemoteSessionMetric() > 0) {
        return true;
    }
    // A console session reconnected over remote desktop keeps the metric at 0; the terminal server
    // then records the console ("glass") session, which is not ours.
    const auto glass =
        platform::ReadDword(registry, RegRoot::LocalMachine,
                            R"(System\CurrentControlSet\Control\Terminal Server)", "GlassSessionId");
    if (!glass) {
        return false;
    }
    const auto own = environment.ProcessSessionId(environment.CurrentProcessId()).value_or(kCurrentSession);
    return *glass != own;
}

TSessionTypes DetectSessionTypes(const platform::IRegistry& registry,
                                 const platform::IEnvironment& environment) {
    TSessionTypes types;
    if (const auto vm = DetectVirtualMachine(registry, environment)) {
        types.Add(*vm);
    }
    if (IsCitrixSession(registry)) {
        types.Add(stCitrix);
    }
    types.Add(IsRemoteSession(registry, environment) ? stTerminal : stLocal);
    return types;
}

}  // namespace inventory
