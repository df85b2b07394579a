/*
 * Gathers the operating-system facts once and keeps them for the whole process. The computation
 * reads the version the system reports, then works out the true version from other sources, and
 * names both; a difference between them marks compatibility mode. Storing the result, whether
 * computed or supplied, also publishes the true name and version, which collectors copy when they
 * are built. Initialisation therefore has to come before the first collector.
 */
#include "inventory/os/os_snapshot.h"

#include <algorithm>

#include "core/text.h"
#include "inventory/os/os_naming.h"
#include "inventory/os/product_key.h"
#include "inventory/os_identity.h"
#include "inventory/session_detection.h"

namespace inventory {
namespace {

using platform::RegRoot;

constexpr std::string_view kWinPEKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\WinPE";

// Until the snapshot is set, readers get the default values. No lock guards this data, so it has
// to be set before other threads read it.
OSSnapshotData& Storage() {
    static OSSnapshotData snapshot;
    return snapshot;
}

bool& Initialised() {
    static bool done = false;
    return done;
}

void Publish(const OSSnapshotData& s) {
    SetOsIdentity({s.TrueWindowsName, s.TrueWindowsVersion});
}

// A missing value and an empty one look the same to the caller; where the difference matters,
// ReadString is called directly.
std::string ReadText(const platform::IRegistry& reg, std::string_view key, std::string_view name) {
    return platform::ReadString(reg, RegRoot::LocalMachine, key, name).value_or(std::string());
}

}  // namespace

// The key alone is not enough: without a Version value the system is treated as a normal Windows.
bool IsWinPE(const platform::IRegistry& registry) {
    return registry.KeyExists(RegRoot::LocalMachine, kWinPEKey) &&
           platform::ValueExists(registry, RegRoot::LocalMachine, kWinPEKey, "Version");
}

std::string GetWinPEVersion(const platform::IRegistry& registry) {
    return ReadText(registry, kWinPEKey, "Version");
}

// The kernel's own answer is preferred, because the ordinary version record can report an older
// Windows to a program. The file version of kernel32.dll stands in when that answer is missing,
// and a build of 0 is filled from further sources.
TrueVersion GetTrueWindowsVersion(const platform::Platform& p, const OsVersionRecord& versionInfo) {
    platform::FileVersion file;
    // The first folder that yields a version ends the search. Without a version reader the loop
    // finds nothing, and the build can then only come from the record or the registry.
    for (const std::string& folder : {p.environment->WindowsDirectory(), p.os->SystemDirectory()}) {
        if (auto v = p.versions ? p.versions->FileVersionOf(folder + "\\kernel32.dll") : std::nullopt) {
            file = *v;
            break;
        }
    }
    // The larger build wins because a compatibility setting lowers the record: 9200 in the record
    // and 22621 in the file give 22621.
    const std::uint32_t fileOrRecordBuild = std::max<std::uint32_t>(versionInfo.build, file.build);
    TrueVersion t;
    if (const auto nt = p.os->NtVersion()) {
        t.major = nt->major;
        t.minor = nt->minor;
        // Example: 0xF0005867 is reduced to 0x5867, which is 22631.
        t.build = nt->build != 0 ? (nt->build & 0xFFFF) : 0;  // high bits flag a checked/free build
    } else {
        t.major = file.major;
        t.minor = file.minor;
        t.build = fileOrRecordBuild;
    }
    // Last resorts for a build still at 0: first the registry number, then the file or record
    // build. The text is made after both so that it carries the final number.
    if (t.build == 0) {
        t.build =
            platform::ReadDword(*p.registry, RegRoot::CurrentUser,
                                "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", "BuildNumber")
                .value_or(0);
    }
    if (t.build == 0) {
        t.build = fileOrRecordBuild;
    }
    t.text = VersionText(t.major, t.minor, t.build);
    return t;
}

// The version numbers are passed apart from the record, so the same machine facts can name either
// the reported version or the true one. Product type, suites and service pack come from the record
// in both cases.
OsNameInput NamingInput(const platform::Platform& p, const OsVersionRecord& v,
                        const platform::SystemInfoRecord& si, std::uint32_t major, std::uint32_t minor,
                        std::uint32_t build) {
    OsNameInput in;
    in.major = major;
    in.minor = minor;
    in.build = build;
    in.productType = v.productType;
    in.suiteMask = v.suiteMask;
    in.processorArchitecture = si.processorArchitecture;
    in.productInfo = p.os->ProductInfo(major, minor, v.servicePackMajor, v.servicePackMinor);
    in.starterMetric = p.os->SystemMetric(platform::kSmStarter);
    in.tabletMetric = p.os->SystemMetric(platform::kSmTabletPc);
    in.mediaCenterMetric = p.os->SystemMetric(platform::kSmMediaCenter);
    in.serverR2Metric = p.os->SystemMetric(platform::kSmServerR2);
    return in;
}

// The snapshot must already hold the version record, the system information and the three true
// version numbers, as all of them feed the name.
std::string GetTrueWindowsName(const platform::Platform& p, const OSSnapshotData& s, TOSVersion* versionOut) {
    std::optional<std::string> winPe;
    if (IsWinPE(*p.registry)) {
        winPe = GetWinPEVersion(*p.registry);
    }
    return TrueWindowsName(NamingInput(p, s.VersionInfo, s.SystemInfo, s.TrueMajorVersion, s.TrueMinorVersion,
                                       s.TrueBuildNumber),
                           winPe, versionOut);
}

std::string GetWindowsProductKey(const platform::IRegistry& registry, bool win8OrLater) {
    const auto value = registry.ReadValue(RegRoot::LocalMachine, kCurrentVersionKey, "DigitalProductId");
    // The decoder works on raw bytes, so a value of another type is treated like a missing one.
    if (!value || value->type != platform::RegType::Binary) {
        return {};
    }
    return DecodeProductKey(value->data, win8OrLater);
}

OSSnapshotData ComputeOSSnapshot(const platform::Platform& p) {
    OSSnapshotData s;
    // 0xFFFFFFFF marks a session that could not be determined.
    s.SessionID = p.environment->ProcessSessionId(p.environment->CurrentProcessId()).value_or(0xFFFFFFFF);
    s.SystemInfo = p.os->NativeSystemInfo();
    const auto basic = p.os->BasicVersion();
    // Major versions below 5 keep the basic record. From 5 on, or when the basic call fails, the
    // extended record is used, which brings the product type and suite mask that naming needs.
    if (basic && basic->major < 5) {
        s.VersionInfo = *basic;
    } else if (auto extended = p.os->ExtendedVersion()) {
        s.VersionInfo = *extended;
    }
    const auto& v = s.VersionInfo;
    // On WinPE the reported name, edition and enumerator stay at their defaults; the WinPE name
    // appears only in TrueWindowsName.
    if (!IsWinPE(*p.registry)) {
        const OsName n = GetOSNameAndEdition(NamingInput(p, v, s.SystemInfo, v.major, v.minor, v.build));
        s.OSName = n.name;
        s.OSEdition = n.edition;
        s.OSVersion = n.version;
    }
    const auto& reg = *p.registry;
    s.BuildLab = ReadText(reg, kCurrentVersionKey, "BuildLab");
    // BuildLabEx replaces BuildLab when it exists, even if it is empty.
    if (auto ex = platform::ReadString(reg, RegRoot::LocalMachine, kCurrentVersionKey, "BuildLabEx")) {
        s.BuildLab = *ex;
    }
    s.ProductName = ReadText(reg, kCurrentVersionKey, "ProductName");
    s.InstallationType = ReadText(reg, kCurrentVersionKey, "InstallationType");
    // The true numbers have to be stored before GetTrueWindowsName, which reads them from the same
    // snapshot.
    const TrueVersion t = GetTrueWindowsVersion(p, v);
    s.TrueMajorVersion = t.major;
    s.TrueMinorVersion = t.minor;
    s.TrueBuildNumber = t.build;
    s.TrueWindowsVersion = t.text;
    s.TrueWindowsName = GetTrueWindowsName(p, s, &s.TrueOSVersion);
    // A record of 6.2.9200 against a true 10.0.22631 sets the flag; equal texts clear it.
    s.CompatibilityMode = !core::SameText(s.TrueWindowsVersion, VersionText(v.major, v.minor, v.build));
    s.SessionTypes = DetectSessionTypes(reg, *p.environment);
    return s;
}

void InitOSSnapshot(const platform::Platform& platform) {
    // A snapshot put in place earlier by ReplaceOSSnapshot also counts as initialised, so a later
    // call here does not overwrite it.
    if (Initialised()) {
        return;
    }
    Initialised() = true;
    Storage() = ComputeOSSnapshot(platform);
    Publish(Storage());
}

void ReplaceOSSnapshot(OSSnapshotData snapshot) {
    Initialised() = true;
    Storage() = std::move(snapshot);
    Publish(Storage());
}

// The reference stays valid for the life of the process, but a replacement changes what it shows.
const OSSnapshotData& OSSnapshot() {
    return Storage();
}

}  // namespace inventory
