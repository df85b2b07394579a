/*
 * Decodes the forms in which Windows stores installation dates: packed DOS values, seconds since
 * 1970, raw FILETIME bytes and hotfix date texts. The registry readers first reject value types
 * that cannot hold a date, then assemble the bytes; a packed value goes on to the DOS conversion.
 * Failure is reported as nullopt, or as an empty string for hotfix dates.
 */
#include "inventory/os/install_date.h"

#include <cstdio>
#include <string>

#include "core/text.h"

namespace inventory {
namespace {

constexpr std::uint32_t kRegString = 1;
constexpr std::uint32_t kRegExpandString = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;
constexpr std::uint32_t kRegMultiString = 7;

// Bytes 01 02 give 0x0201; missing bytes count as zero. The width must not exceed 8, and the cast
// before the shift keeps bytes above the fourth from being lost.
std::uint64_t LittleEndian(std::span<const std::uint8_t> data, std::size_t width) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width && i < data.size(); ++i) {
        v |= static_cast<std::uint64_t>(data[i]) << (8 * i);
    }
    return v;
}

}  // namespace

std::optional<std::uint32_t> FirstInstallDateTimeValue(std::uint32_t regType,
                                                       std::span<const std::uint8_t> data) {
    // Only an integer or binary data holds the packed value; text would decode to a bogus date.
    if (data.empty() || (regType != kRegDword && regType != kRegBinary)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(LittleEndian(data, 4));
}

// Example: 0x586F53CA splits into date 0x586F (2024-03-15) and time 0x53CA (10:30:20). Seconds are
// stored halved, hence the doubling. The bit fields can hold values such as month 15, so the
// encoder's result has to be checked.
std::optional<std::uint64_t> DosDateTimeToFileTime(std::uint32_t packed) {
    const std::uint32_t date = packed >> 16;
    const std::uint32_t time = packed & 0xFFFF;
    core::DateTimeParts p;
    p.year = 1980 + static_cast<int>(date >> 9);
    p.month = static_cast<int>((date >> 5) & 0xF);
    p.day = static_cast<int>(date & 0x1F);
    p.hour = static_cast<int>(time >> 11);
    p.minute = static_cast<int>((time >> 5) & 0x3F);
    p.second = static_cast<int>((time & 0x1F) * 2);
    const auto dt = core::EncodeDateTime(p);
    if (!dt) {
        return std::nullopt;
    }
    return core::DateTimeToFileTime(*dt);
}

std::optional<core::DateTime> InstallDateFromSeconds(std::uint32_t seconds) {
    if (seconds == 0) {
        return std::nullopt;
    }
    // 25569 is the day number of 1970-01-01 counted from 1899-12-30, so 86400 seconds give
    // 25570.0.
    return 25569.0 + static_cast<double>(seconds) / 86400.0;
}

std::optional<std::uint64_t> InstallTimeFileTime(std::uint32_t regType, std::span<const std::uint8_t> data) {
    // Text and 32-bit integers are never a file time. A QWORD's value and the first eight bytes of
    // binary or untyped data coincide (little-endian).
    if (data.empty() || regType == kRegString || regType == kRegExpandString || regType == kRegDword ||
        regType == kRegMultiString) {
        return std::nullopt;
    }
    return LittleEndian(data, 8);
}

std::string QfeInstalledOnText(std::string_view value,
                               const std::function<std::uint64_t(std::uint64_t)>& toLocal) {
    if (value.find('/') != std::string_view::npos) {
        return std::string(value);
    }
    // The length is tested first because a shorter date such as "20240315" is also valid hex and
    // would decode to a wrong time.
    const auto parsed = value.size() == 16 ? core::ParseHex(value) : std::nullopt;
    if (!parsed) {
        return {};
    }
    std::uint64_t fileTime = *parsed;
    if (toLocal) {
        fileTime = toLocal(fileTime);
    }
    const core::DateTimeParts p = core::DecodeDateTime(core::FileTimeToDateTime(fileTime));
    // The range check keeps the year within four digits, so the ten characters and the terminator
    // fit the buffer.
    if (p.year < 1 || p.year > 9999) {
        return {};
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", p.month, p.day, p.year);
    return buf;
}

bool IsAcceptedHotfixId(std::string_view id) {
    return id.find("File") == std::string_view::npos;
}

}  // namespace inventory
