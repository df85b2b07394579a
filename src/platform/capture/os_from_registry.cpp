/*
 * Fills the answers of an in-memory machine from its registry alone. The computer name and
 * language come first, as they need no version; after that a build number and a major and minor
 * number are worked out, and without a version nothing else is set. The build must be read before
 * the version, because it decides the version when the numeric values are missing. Values below
 * the control set go through ControlSetText, which handles exports with and without
 * CurrentControlSet.
 */
#include "platform/capture/os_from_registry.h"

#include <charconv>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "platform/capture/edition_product_types.h"

namespace platform::capture {
namespace {

constexpr std::string_view kCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr std::uint32_t kFirstBuildOfVersion10 = 10240;
constexpr std::uint32_t kFreeBuildFlags = 0xF0000000u;  // RtlGetNtVersionNumbers marks release builds
constexpr std::uint16_t kArchitectureX64 = 9;

// All of the text has to be digits and fit 32 bits, so "19045a", "" and "4294967296" give nullopt.
std::optional<std::uint32_t> ParseNumber(std::string_view text) {
    std::uint32_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return v;
}

std::optional<std::string> Text(const IRegistry& reg, std::string_view key, std::string_view name) {
    return ReadString(reg, RegRoot::LocalMachine, key, name);
}

std::uint32_t BuildNumber(const IRegistry& reg) {
    // The second name is tried when the first is missing or isn't a number.
    for (const char* name : {"CurrentBuildNumber", "CurrentBuild"}) {
        if (const auto text = Text(reg, kCurrentVersionKey, name)) {
            if (const auto n = ParseNumber(core::Trim(*text))) {
                return *n;
            }
        }
    }
    // 0 stands for an unknown build; it is below 10240 and gets no release flags later.
    return 0;
}

struct MajorMinor {
    std::uint32_t major = 0, minor = 0;
};

// Tries the numeric values, then the build, then the text. Without the numeric values, build 19045
// with "CurrentVersion" at "6.3" gives 10.0 because the build is tested first; build 9600 with the
// same text gives 6.3.
std::optional<MajorMinor> VersionNumbers(const IRegistry& reg, std::uint32_t build) {
    if (const auto major =
            ReadDword(reg, RegRoot::LocalMachine, kCurrentVersionKey, "CurrentMajorVersionNumber")) {
        return MajorMinor{
            *major, ReadDword(reg, RegRoot::LocalMachine, kCurrentVersionKey, "CurrentMinorVersionNumber")
                        .value_or(0)};
    }
    // Windows 10 and later keep the "CurrentVersion" text at "6.3" for old programs; their builds start
    // at 10240, so such a build tells the version when the numeric values were not exported.
    if (build >= kFirstBuildOfVersion10) {
        return MajorMinor{10, 0};
    }
    if (const auto text = Text(reg, kCurrentVersionKey, "CurrentVersion")) {
        const auto parts = core::Split(core::Trim(*text), '.');
        // Exactly two numeric parts count; "6" or "6.1.1" yields no version.
        if (parts.size() == 2) {
            const auto major = ParseNumber(parts[0]);
            const auto minor = ParseNumber(parts[1]);
            if (major && minor) {
                return MajorMinor{*major, *minor};
            }
        }
    }
    return std::nullopt;
}

// A value below CurrentControlSet; a whole-hive export holds only ControlSetNNN, the one that
// "Select\Current" names being the set CurrentControlSet links to.
std::optional<std::string> ControlSetText(const IRegistry& reg, std::string_view tail,
                                          std::string_view name) {
    if (auto t = Text(reg, std::string("SYSTEM\\CurrentControlSet").append(tail), name)) {
        return t;
    }
    if (const auto current = ReadDword(reg, RegRoot::LocalMachine, "SYSTEM\\Select", "Current")) {
        char set[32];
        // The remainder keeps the number to three digits, so the name fits the buffer; Current = 1
        // gives "SYSTEM\ControlSet001".
        std::snprintf(set, sizeof set, "SYSTEM\\ControlSet%03u", static_cast<unsigned>(*current % 1000));
        return Text(reg, std::string(set).append(tail), name);
    }
    return std::nullopt;
}

std::optional<std::string> ProductOptionsText(const IRegistry& reg) {
    return ControlSetText(reg, "\\Control\\ProductOptions", "ProductType");
}

// The system's default language as Windows stores it: four hex digits ("0407").
std::optional<std::uint16_t> DefaultLanguage(const IRegistry& reg) {
    const auto text = ControlSetText(reg, "\\Control\\Nls\\Language", "Default");
    if (!text) {
        return std::nullopt;
    }
    const std::string digits = core::Trim(*text);
    std::uint16_t id = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), id, 16);
    // Zero is refused along with leftovers such as "0407h", so the caller keeps the langId it had.
    // "0407" gives 0x0407, which is 1031.
    if (r.ec != std::errc{} || r.ptr != digits.data() + digits.size() || id == 0) {
        return std::nullopt;
    }
    return id;
}

// The answers that do not depend on the Windows version: the computer's name and its language.
void DeriveMachineAnswers(fake::FakePlatform& m) {
    const IRegistry& reg = m.registry;
    if (const auto name = ControlSetText(reg, "\\Control\\ComputerName\\ComputerName", "ComputerName")) {
        m.environment.computerName = core::Trim(*name);
    }
    if (const auto language = DefaultLanguage(reg)) {
        m.os.langId = *language;
    }
}

std::uint8_t ProductType(const IRegistry& reg) {
    const auto text = ProductOptionsText(reg);
    if (!text) {
        return kProductTypeWorkstation;  // not exported: the usual case of a desktop machine
    }
    if (core::SameText(*text, "LanmanNT")) {
        return kProductTypeDomainController;
    }
    if (core::SameText(*text, "ServerNT")) {
        return kProductTypeServer;
    }
    return kProductTypeWorkstation;  // "WinNT"; an unrecognised text is also read as a workstation
}

}  // namespace

void DeriveOsAnswersFromRegistry(fake::FakePlatform& m) {
    DeriveMachineAnswers(m);
    const IRegistry& reg = m.registry;
    if (!reg.KeyExists(RegRoot::LocalMachine, kCurrentVersionKey)) {
        return;
    }
    const std::uint32_t build = BuildNumber(reg);
    const auto numbers = VersionNumbers(reg, build);
    if (!numbers) {
        return;
    }

    // A reference into the machine, so the assignments below change m.os.version itself; resetting
    // it first drops what an earlier fill left in fields not set here.
    auto& v = m.os.version;
    v = OsVersionRecord{};
    v.major = numbers->major;
    v.minor = numbers->minor;
    v.build = build;
    v.platformId = kPlatformWin32Nt;
    v.csd = Text(reg, kCurrentVersionKey, "CSDVersion").value_or(std::string());
    v.productType = ProductType(reg);
    m.os.versionAvailable = true;
    // Build 19045 is 0x4A65 and is stored as 0xF0004A65; an unknown build stays 0 rather than
    // becoming the flags alone.
    m.os.ntVersion = NtVersionNumbers{v.major, v.minor, build != 0 ? (build | kFreeBuildFlags) : 0};
    m.os.systemInfo.processorArchitecture = kArchitectureX64;
    // Cleared first so that a registry without EditionID leaves no product type from before.
    m.os.productInfo.reset();
    if (const auto edition = Text(reg, kCurrentVersionKey, "EditionID")) {
        m.os.productInfo = ProductTypeOfEdition(core::Trim(*edition));
    }

    std::string windows = core::Trim(Text(reg, kCurrentVersionKey, "SystemRoot").value_or(std::string()));
    if (windows.empty()) {
        windows = "C:\\Windows";
    }
    m.environment.windowsDirectory = windows;
    m.os.systemDirectory = windows + "\\system32";
    // With version 10.0, build 19045 and UBR 3803 the file version becomes 10.0.19045.3803; a
    // missing UBR gives revision 0.
    FileVersion kernel;
    kernel.major = static_cast<std::uint16_t>(v.major);
    kernel.minor = static_cast<std::uint16_t>(v.minor);
    kernel.build = static_cast<std::uint16_t>(build);
    kernel.revision = static_cast<std::uint16_t>(
        ReadDword(reg, RegRoot::LocalMachine, kCurrentVersionKey, "UBR").value_or(0));
    // The key is built from the directory stored above, so path and version belong together
    // whatever SystemRoot said.
    m.versions.fileVersions[m.os.systemDirectory + "\\kernel32.dll"] = kernel;
}

}  // namespace platform::capture
