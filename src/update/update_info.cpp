/*
 * Turns the downloaded update text into values and decides whether they amount to an offer. The
 * text is cut into lines, the three lines after the section marker are read by position, and
 * OffersUpdate then compares the two versions as numbers. Malformed input shows up as start
 * values, an empty digest or nullopt.
 */
#include "update/update_info.h"

#include "core/text.h"

namespace update {
namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::vector<std::string> SplitTerminatedLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            lines.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is emptied before the next line.
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    return lines;
}

TUpdateInfo ParseUpdateInfo(std::string_view text, const std::string& thisVersion) {
    TUpdateInfo info{thisVersion, thisVersion, "0", {}};
    const std::vector<std::string> lines = SplitTerminatedLines(text);
    // "[Quillon]", "Version=2.104" and an unterminated "Size=1" count as two lines, so nothing is
    // read.
    if (lines.size() <= 2) {
        return info;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(kSectionMarker) == std::string::npos) {
            continue;
        }
        // Positions are characters, not bytes: a prefix written with non-ASCII letters still
        // takes eight (or five) places.
        if (i + 1 < lines.size()) {
            // The label is not compared, only cut off by length.
            info.NetVersion = core::CharSuffixFrom(lines[i + 1], kVersionPrefixChars);
        }
        if (i + 2 < lines.size()) {
            info.NetVersionSize = core::CharSuffixFrom(lines[i + 2], kSizePrefixChars);
        }
        if (i + 3 < lines.size()) {
            info.NetSha256 = ParseHashLine(lines[i + 3]).value_or(std::string());
        }
        break;
    }
    return info;
}

std::optional<int> VersionNumber(std::string_view version) {
    // Positions are code points: a multi-byte character takes one place and is not a digit.
    if (core::CharCount(version) < 5) {
        return std::nullopt;
    }
    int number = 0;
    // Position 1, the separator, is skipped unchecked: "2.104" builds up 2, 21, 210, 2104.
    // Anything after the fifth character is ignored.
    for (std::size_t position : {0u, 2u, 3u, 4u}) {
        const std::string c = core::CharPrefix(core::CharSuffixFrom(version, position), 1);
        if (c.size() != 1 || c[0] < '0' || c[0] > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c[0] - '0');
    }
    return number;
}

std::optional<std::string> ParseHashLine(std::string_view line) {
    // The length must be exactly 7 + 64 = 71 bytes, so even a trailing blank rejects the line.
    if (line.size() != kHashPrefix.size() + 64 || line.substr(0, kHashPrefix.size()) != kHashPrefix) {
        return std::nullopt;
    }
    const std::string_view hex = line.substr(kHashPrefix.size());
    for (char c : hex) {
        if (!IsHexDigit(c)) {
            return std::nullopt;
        }
    }
    return core::LowerCase(hex);
}

bool OffersUpdate(const TUpdateInfo& info) {
    const std::optional<int> running = VersionNumber(info.ThisVersion);
    const std::optional<int> offered = VersionNumber(info.NetVersion);
    return running && offered && *running < *offered && !info.NetSha256.empty();
}

}  // namespace update
