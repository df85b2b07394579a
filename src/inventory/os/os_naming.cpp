/*
 * Turns version numbers and system answers into display names. One path picks name, edition,
 * enumerator and bitness from the version; another joins these and shortens the wording, unless a
 * WinPE version is given, which takes precedence. The edition comes from the product type when
 * that has a text, otherwise from the suite mask, and some older systems then replace it.
 */
#include "inventory/os/os_naming.h"

#include <array>
#include <utility>

#include "core/text.h"
#include "inventory/os/product_types.h"

namespace inventory {
namespace {

// Replaces every case-insensitive occurrence of `what` by `with`.
std::string ReplaceAllText(std::string text, std::string_view what, std::string_view with) {
    // An empty search text would match at every position without moving forward, and the loop
    // would not end.
    if (what.empty()) {
        return text;
    }
    const std::string upperWhat = core::UpperCase(what);
    std::string out;
    std::size_t i = 0;
    // One pass from left to right: inserted text goes straight to the output and is not searched
    // again, so a replacement cannot trigger itself.
    while (i < text.size()) {
        if (i + what.size() <= text.size() &&
            core::UpperCase(std::string_view(text).substr(i, what.size())) == upperWhat) {
            out += with;
            i += what.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Removing words leaves gaps: " Windows 10  Pro " becomes "Windows 10 Pro".
std::string CollapseSpaces(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') {
            continue;
        }
        out += c;
    }
    return core::Trim(out);
}

}  // namespace

// Several bits can be set, so the words add up; each brings its own leading space and the final
// trim drops the first. Datacenter with Enterprise gives "Datacenter Enterprise".
std::string SuiteMaskEdition(std::uint16_t mask) {
    std::string edition;
    if (mask & platform::kSuiteEmbeddedNt) {
        edition = "Embedded";
    }
    if (mask & platform::kSuiteBlade) {
        edition += " Web Edition";
    }
    if (mask & platform::kSuiteComputeServer) {
        edition += " Compute Cluster";
    }
    if (mask & platform::kSuiteDataCenter) {
        edition += " Datacenter";
    }
    // Either bit, or both, adds the words once.
    if (mask & (platform::kSuiteSmallBusiness | platform::kSuiteSmallBusinessRestricted)) {
        edition += " Small Business";
    }
    if (mask & platform::kSuiteStorageServer) {
        edition += " Storage Server";
    }
    if (mask & platform::kSuiteEnterprise) {
        edition += " Enterprise";
    }
    return core::Trim(edition);
}

// Branches on the major and minor version. For a version no branch knows, the name stays empty and
// the enumerator unknown, though an edition may still be set. Any product type other than
// workstation, including 0, is treated as a server.
OsName GetOSNameAndEdition(const OsNameInput& in) {
    OsName out;
    if (in.productInfo) {
        out.edition = std::string(ProductTypeText(*in.productInfo));
    }
    if (out.edition.empty()) {
        out.edition = SuiteMaskEdition(in.suiteMask);
    }
    const bool workstation = in.productType == platform::kProductTypeWorkstation;
    const bool x64 = in.processorArchitecture == kArchitectureAmd64;

    if (in.major == 10) {
        // Windows 10 and 11 share major version 10, so only the build tells them apart: 19045 is
        // Windows 10, 22631 is Windows 11.
        if (workstation) {
            out.name = in.build > 20000 ? "Windows 11" : "Windows 10";
            out.version = in.build > 20000 ? osWin11 : osWin10;
        } else if (in.build >= 26100) {
            out.name = "Windows Server 2025";
            out.version = os2K25;
        } else if (in.build >= 20000) {
            out.name = "Windows Server 2022";
            out.version = os2K22;
        } else if (in.build >= 17763) {
            out.name = "Windows Server 2019";
            out.version = os2K19;
        } else {
            out.name = "Windows Server 2016";
            out.version = os2K16;
        }
        out.bits = x64 ? 64 : 32;
    } else if (in.major == 6 && in.minor <= 3) {
        struct Pair {
            const char* workName;
            TOSVersion workVersion;
            const char* serverName;
            TOSVersion serverVersion;
        };
        // Indexed by the minor version, so the row order is fixed and the branch condition is the
        // bounds check. Version 6.1 picks the second row: Windows 7 or Server 2008 R2.
        static constexpr std::array<Pair, 4> kSix = {{
            {"Windows Vista", osVista, "Windows Server 2008", os2K8},
            {"Windows 7", osSeven, "Windows Server 2008 R2", os2K8R2},
            {"Windows 8", osWin8, "Windows Server 2012", os2K12},
            {"Windows 8.1", osBlue, "Windows Server 2012 R2", os2K12R2},
        }};
        const Pair& p = kSix[in.minor];
        out.name = workstation ? p.workName : p.serverName;
        out.version = workstation ? p.workVersion : p.serverVersion;
        out.bits = x64 ? 64 : 32;
    } else if (in.major == 5 && in.minor == 1) {
        out.name = "Windows XP";
        out.version = osXP;
        out.edition = (in.suiteMask & platform::kSuitePersonal) ? "Home" : "Professional";
        // The special XP variants override Home or Professional, and Starter wins if several
        // metrics are set.
        if (in.starterMetric >= 1) {
            out.edition = "Starter";
        } else if (in.tabletMetric > 0) {
            out.edition = "Tablet PC";
        } else if (in.mediaCenterMetric > 0) {
            out.edition = "Media Center";
        }
    } else if (in.major == 5 && in.minor == 0) {
        out.name = "Windows 2000";
        out.version = os2K;
        if (workstation) {
            out.edition = "Professional";
        } else {
            // Only the name is completed here; a server keeps the edition found at the top.
            out.name += " Server";
        }
    } else if (in.major == 5 && in.minor == 2) {
        // Version 5.2 is shared by 64-bit XP and Server 2003, so product type and architecture
        // together decide.
        if (workstation && x64) {
            out.name = "Windows XP";
            out.edition = "Professional";
            out.bits = 64;
            out.version = osXP;
        } else {
            out.version = os2K3;
            // The R2 metric is asked before the suite bits, so an R2 system with the storage bit
            // is still named Server 2003 R2.
            if (in.serverR2Metric >= 1) {
                out.name = "Windows Server 2003 R2";
            } else if (in.suiteMask & platform::kSuiteStorageServer) {
                out.name = "Windows Storage Server 2003";
            } else if (in.suiteMask & platform::kSuiteWhServer) {
                out.name = "Windows Home Server";
            } else {
                out.name = "Windows Server 2003";
            }
        }
    }
    return out;
}

// Replacements run in table order and match inside words as well. "Service Pack " includes its
// space so that "Service Pack 1" becomes "SP1". "Microsoft Windows 10 Enterprise Edition" ends as
// "Windows 10 Ent".
std::string CleanOSName(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kReplacements = {{
        {"Service Pack ", "SP"},
        {"Standard", "Std"},
        {"Professional", "Pro"},
        {"Enterprise", "Ent"},
        {"Edition", ""},
        {"(R)", ""},
        {"NULL", ""},
        {"\xC2\xAE", ""},  // registered sign
        {"(TM)", " "},
        {"Microsoft", ""},
        {"Seven", "7"},
    }};
    std::string text(name);
    for (const auto& [what, with] : kReplacements) {
        text = ReplaceAllText(std::move(text), what, with);
    }
    return CollapseSpaces(text);
}

// The presence of the value decides, not its content: an empty text still counts as WinPE.
std::optional<std::string> WinPEName(const std::optional<std::string>& winPeVersionValue) {
    if (!winPeVersionValue) {
        return std::nullopt;
    }
    return "WinPE " + *winPeVersionValue;
}

std::string TrueWindowsName(const OsNameInput& trueNumbers, const std::optional<std::string>& winPeVersion,
                            TOSVersion* versionOut) {
    if (auto pe = WinPEName(winPeVersion)) {
        if (versionOut) {
            *versionOut = osUnknown;
        }
        return *pe;
    }
    const OsName n = GetOSNameAndEdition(trueNumbers);
    if (versionOut) {
        *versionOut = n.version;
    }
    // An empty edition leaves two spaces in a row, which CleanOSName collapses. "Windows 11",
    // "Professional" and 64 bits give "Windows 11 Pro x64"; a 32-bit system gets no suffix.
    const std::string full = n.name + " " + n.edition + " " + (n.bits == 64 ? "x64" : "");
    return CleanOSName(core::Trim(full));
}

std::string VersionText(std::uint32_t major, std::uint32_t minor, std::uint32_t build) {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build);
}

}  // namespace inventory
