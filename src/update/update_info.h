#pragma once
// The update-information file and the version comparison. Pure: text in, values out; never throws.
//
// File layout (lines end with LF; CR characters are ignored; a last line without LF is not read):
//     ...                      any lines before
//     [Quillon]                the section marker (the first line containing it counts)
//     Version=2.104            the offered version from the 9th character on
//     Size=4718592             a size text from the 6th character on
//     SHA256=<64 hex digits>   the installer's SHA-256; a file without it offers nothing
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace update {

inline constexpr std::string_view kSectionMarker = "[Quillon]";
inline constexpr std::size_t kVersionPrefixChars = 8;  // "Version="
inline constexpr std::size_t kSizePrefixChars = 5;     // "Size="
inline constexpr std::string_view kHashPrefix = "SHA256=";

struct TUpdateInfo {
    std::string ThisVersion;     // running program, "2.103"
    std::string NetVersion;      // offered by the server; ThisVersion until the file says otherwise
    std::string NetVersionSize;  // size text offered by the server; "0" until the file says otherwise
    std::string NetSha256;       // installer digest, lower-case hex; empty when missing or malformed
    bool operator==(const TUpdateInfo&) const = default;
};

// Lines ended by LF with every CR removed; text after the last LF is not a line.
std::vector<std::string> SplitTerminatedLines(std::string_view text);

// Reads the update information; fields the file does not reach keep their start values.
TUpdateInfo ParseUpdateInfo(std::string_view text, const std::string& thisVersion);

// The number a version text stands for: its 1st, 3rd, 4th and 5th characters read as one decimal
// number ("2.103" gives 2103). nullopt for fewer than five characters or a non-digit among them.
std::optional<int> VersionNumber(std::string_view version);

// The digest of a hash line ("SHA256=" and 64 hex digits, either case) in lower case; nullopt else.
std::optional<std::string> ParseHashLine(std::string_view line);

// True when the file offers a newer version than the running one together with the installer's
// digest; anything unreadable offers nothing.
bool OffersUpdate(const TUpdateInfo& info);

}  // namespace update
