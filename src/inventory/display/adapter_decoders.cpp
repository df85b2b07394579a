/*
 * Turns raw bytes, registry values and identifier texts about a graphics adapter into numbers and
 * names. The functions keep no state and can be called in any order; binary records pass through a
 * bounds-checked reader, while texts go through the small search and number helpers at the top.
 * Input that cannot be decoded ends as 0, -1, an empty string or nullopt, depending on the
 * function. Two pairs are linked: the node record decoder hands non-zero engine types to the
 * engine name lookup, and the identifier parser accepts the link form that the symbolic link
 * builder produces.
 */
#include "inventory/display/adapter_decoders.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/byte_reader.h"
#include "core/text.h"
#include "inventory/display/wddm_versions.h"

namespace inventory {
namespace {

// The text as a decimal number after trimming; 0 when it is not one.
std::int32_t DecimalOrZero(std::string_view text) {
    const std::string trimmed = core::Trim(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // The whole trimmed text must be consumed, so "1a" gives 0 rather than 1; overflow also gives
    // 0.
    return error == std::errc() && end == trimmed.data() + trimmed.size() ? value : 0;
}

// The (up to) two characters before `end`.
std::string_view TwoBefore(std::string_view text, std::size_t end) {
    const std::size_t start = end >= 2 ? end - 2 : 0;
    return text.substr(start, end - start);
}

// Case-insensitive search. Callers apply the returned index to the original text, so upper-casing
// must not shift positions.
std::size_t FindText(std::string_view text, std::string_view what) {
    return core::UpperCase(text).find(core::UpperCase(what));
}

// `digits` hexadecimal digits after the first `marker` (an "_" right after it is skipped); 0 when
// the marker is missing or the digits are not all hexadecimal.
std::uint32_t HexAfter(std::string_view text, std::string_view marker, std::size_t digits,
                       bool* found = nullptr) {
    std::size_t at = FindText(text, marker);
    // Reports only that the marker exists; a caller can thus tell a missing marker from one
    // followed by unreadable digits, as both return 0.
    if (found) {
        *found = at != std::string_view::npos;
    }
    if (at == std::string_view::npos) {
        return 0;
    }
    at += marker.size();
    if (marker.back() != '_' && at < text.size() && text[at] == '_') {
        ++at;
    }
    // A field cut off by the end of the text counts as unreadable; fewer digits are not accepted.
    if (at + digits > text.size()) {
        return 0;
    }
    const auto value = core::ParseHex(text.substr(at, digits));
    return value ? static_cast<std::uint32_t>(*value) : 0;
}

}  // namespace

TDeviceLocation ParseDeviceLocation(std::string_view text) {
    TDeviceLocation location;
    std::string s;
    if (const std::size_t open = text.find('('); open != std::string_view::npos) {
        const std::size_t close = text.find(')', open + 1);
        const std::string_view inner = text.substr(
            open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
        // The added spaces give each one-digit number two characters of its own. "(1,0,3)" becomes
        // " 1, 0, 3", read as " 1", " 0" and " 3"; without them the last two characters would be
        // ",3", which decodes to 0.
        s.push_back(' ');
        for (char c : inner) {
            s.push_back(c);
            if (c == ',') {
                s.push_back(' ');
            }
        }
    } else {
        s.assign(text.begin(), text.end());
    }
    const std::size_t first = s.find(',');
    if (first == std::string::npos) {
        // Without a comma all three numbers stay -1; with just one comma only the bus is set.
        return location;
    }
    location.Bus = DecimalOrZero(TwoBefore(s, first));
    const std::string_view rest = std::string_view(s).substr(first + 1);
    const std::size_t second = rest.find(',');
    if (second == std::string_view::npos) {
        return location;
    }
    location.Device = DecimalOrZero(TwoBefore(rest, second));
    location.Function = DecimalOrZero(TwoBefore(rest, rest.size()));
    return location;
}

std::optional<TResourceListBus> DecodeResourceList(std::span<const std::uint8_t> bytes) {
    // ULONG Count, then CM_FULL_RESOURCE_DESCRIPTOR: INTERFACE_TYPE InterfaceType, ULONG BusNumber, ...
    const core::ByteReader r(bytes);
    // Twelve bytes cover the count, the interface type at offset 4 and the bus number at offset 8.
    if (!r.Has(0, 12) || r.U32(0) == 0) {
        return std::nullopt;
    }
    return TResourceListBus{r.U32(4), r.U32(8)};
}

std::int64_t MemorySizeFromValue(const platform::RegValue& value) {
    const core::ByteReader r(value.data);
    switch (value.type) {
        case platform::RegType::String:
        case platform::RegType::ExpandString: {
            const std::string text =
                core::Trim(core::Utf16LeBytesToUtf8(value.data.data(), value.data.size()));
            std::int64_t number = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            return error == std::errc() && end == text.data() + text.size() && !text.empty() ? number : 0;
        }
        case platform::RegType::Dword:
            // Widened from unsigned, so 0x80000000 becomes 2147483648 and not a negative size.
            return r.U32(0);
        case platform::RegType::Qword:
            return static_cast<std::int64_t>(r.U64(0));
        default: {
            std::uint64_t number = 0;
            // Shorter data is accepted, with the missing high bytes taken as zero: 00 00 00 80
            // gives 2147483648.
            const std::size_t n = std::min<std::size_t>(value.data.size(), 8);
            for (std::size_t i = 0; i < n; ++i) {
                number |= static_cast<std::uint64_t>(value.data[i]) << (8 * i);
            }
            return static_cast<std::int64_t>(number);
        }
    }
}

std::string HardwareInfoText(const platform::RegValue& value) {
    // Expandable strings fall under the cap too; 255 bytes hold 127 whole UTF-16 units.
    const std::size_t limit = value.type == platform::RegType::String
                                  ? value.data.size()
                                  : std::min<std::size_t>(value.data.size(), 255);
    return core::Utf16LeBytesToUtf8(value.data.data(), limit);
}

std::string WddmVersionText(std::uint32_t version, std::string_view decimalSeparator) {
    // The table goes first because its names can differ from the computed form: 1102 is "1.1
    // (pre-release)". Listed names keep their dot whatever the separator; an unlisted 3300 with
    // "," gives "3,3".
    for (const auto& [number, name] : kWddmVersions) {
        if (number == version) {
            return std::string(name);
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%1.1f", static_cast<double>(version) / 1000.0);
    std::string out(text);
    if (const std::size_t dot = out.find('.'); dot != std::string::npos) {
        out.replace(dot, 1, decimalSeparator);
    }
    return out;
}

std::int32_t DirectXFromUmdVersion(std::uint64_t umdVersion) {
    // Several bits may be set at once, so the tests run from the highest level down: top bits of
    // 0x7 give 11.
    const auto f = static_cast<std::uint32_t>(umdVersion >> 48);
    if (f & 0x8) {
        return 12;
    }
    if (f & 0x4) {
        return 11;
    }
    if (f & 0x2) {
        return 10;
    }
    if (f & 0x1) {
        return 9;
    }
    return 0;
}

std::string EngineTypeName(std::uint32_t engineType) {
    // Type 0 has an empty table entry, which is why the node record decoder handles that type
    // before calling here.
    return engineType < kEngineTypeNames.size() ? std::string(kEngineTypeNames[engineType]) : std::string();
}

std::optional<std::string> NodeNameFromMetadata(std::span<const std::uint8_t> record) {
    // UINT NodeOrdinalAndAdapterIndex; DXGK_ENGINE_TYPE EngineType; WCHAR FriendlyName[32]; flags; two
    // BOOLEANs
    const core::ByteReader r(record);
    // 78 bytes are 4 + 4 + 64 + 4 + 1 + 1, so the name at offset 8 is always complete.
    if (!r.Has(0, kNodeMetadataRecordSize)) {
        return std::nullopt;
    }
    const std::uint32_t engineType = r.U32(4);
    if (engineType == 0) {
        const auto name = r.Sub(8, 64);
        return core::Utf16LeBytesToUtf8(name.data(), name.size());
    }
    return EngineTypeName(engineType);
}

std::optional<std::uint32_t> NodeCountFromStatistics(std::span<const std::uint8_t> adapterInformation) {
    // ULONG NbSegments; ULONG NodeCount; ...
    const core::ByteReader r(adapterInformation);
    if (!r.Has(0, 8)) {
        return std::nullopt;
    }
    return r.U32(4);
}

// For example, "PCI\VEN_1234\5" with "{G}" gives "\\?\PCI#VEN_1234#5#{G}".
std::string DeviceSymbolicLink(std::string_view instanceId, std::string_view classGuid) {
    std::string link = "\\\\?\\";
    for (char c : instanceId) {
        link += c == '\\' ? '#' : c;
    }
    link += '#';
    link.append(classGuid);
    return link;
}

THardwareIds ParseHardwareIds(std::string_view symbolicLink) {
    std::string text(symbolicLink);
    std::replace(text.begin(), text.end(), '#', '\\');
    THardwareIds ids;
    // A vendor marker settles the PCI form, and the USB markers are then not tried even if the
    // digits are unreadable.
    if (FindText(text, "VEN_") != std::string::npos) {
        ids.VendorID = HexAfter(text, "VEN_", 4);
        ids.DeviceID = HexAfter(text, "DEV_", 4);
        ids.SubSysID = HexAfter(text, "SUBSYS_", 8);
        ids.Revision = HexAfter(text, "REV_", 2);
        return ids;
    }
    bool found = false;
    ids.VendorID = HexAfter(text, "VID_", 4, &found);
    // The looser marker without an underscore is tried only when the usual one is absent.
    if (!found) {
        ids.VendorID = HexAfter(text, "&VID", 4);
    }
    ids.DeviceID = HexAfter(text, "PID_", 4, &found);
    if (!found) {
        ids.DeviceID = HexAfter(text, "&PID", 4);
    }
    // Four digits here against two in the PCI form; the underscore is optional, so "&REV_0100" and
    // "&REV0100" both give 0x100. SubSysID stays 0 on this path.
    ids.Revision = HexAfter(text, "&REV", 4);
    return ids;
}

}  // namespace inventory
