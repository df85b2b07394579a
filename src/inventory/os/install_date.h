#pragma once
// Installation-date values of the CurrentVersion key and the hotfix dates that WMI reports.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/datetime.h"

namespace inventory {

// FirstInstallDateTime as a 32-bit value: the DWORD itself, or the first four bytes of binary data
// (little-endian, shorter data zero-filled). Nullopt for empty data and for other types.
std::optional<std::uint32_t> FirstInstallDateTimeValue(std::uint32_t regType,
                                                       std::span<const std::uint8_t> data);

// Packed DOS date (high 16 bits) and time (low 16 bits) -> FILETIME; nullopt for an impossible date.
std::optional<std::uint64_t> DosDateTimeToFileTime(std::uint32_t packed);

// InstallDate (seconds since 1970-01-01) -> date-time; nullopt for 0.
std::optional<core::DateTime> InstallDateFromSeconds(std::uint32_t seconds);

// InstallTime: a REG_QWORD's value, or the first eight bytes of binary or untyped data. Nullopt for
// empty data, text and REG_DWORD.
std::optional<std::uint64_t> InstallTimeFileTime(std::uint32_t regType, std::span<const std::uint8_t> data);

// Win32_QuickFixEngineering.InstalledOn: a text containing "/" is kept; otherwise 16 hex digits of a
// FILETIME (high 32 bits first) become "MM/DD/YYYY". `toLocal` maps a FILETIME to local time when set.
// Empty when the text is neither.
std::string QfeInstalledOnText(std::string_view value,
                               const std::function<std::uint64_t(std::uint64_t)>& toLocal);

// Hotfix records whose ID mentions "File" are left out.
bool IsAcceptedHotfixId(std::string_view id);

}  // namespace inventory
