/*
 * Formats collected dates, firmware, processor, graphics and page-file values as display text. The
 * functions keep no state between calls and can be called in any order. Page files take two steps:
 * the raw registry bytes become a list of entries, and that list then becomes CR LF lines.
 */
#include "app/page_texts.h"

#include <cstdio>

#include "core/text.h"

namespace app {
namespace {

// The whole UTF-16 LE text of the bytes, NULs included (an odd last byte is left out).
std::string WholeUtf16Text(const std::vector<std::uint8_t>& data) {
    std::u16string wide(data.size() / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        wide[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    return core::Utf16ToUtf8(wide);
}

}  // namespace

std::string DateTimeText(const platform::ILocaleFormat* locale, core::DateTime value) {
    if (value == 0 || locale == nullptr) {
        return {};
    }
    const core::DateTimeParts parts = core::DecodeDateTime(value);
    std::string text = locale->ShortDate(parts);
    // The parts are whole milliseconds, so a time that rounds to 00:00:00.000 counts as midnight
    // and is left out.
    const bool midnight = parts.hour == 0 && parts.minute == 0 && parts.second == 0 && parts.millisecond == 0;
    if (!midnight) {
        text.push_back(' ');
        text.append(locale->LongTime(parts));
    }
    return text;
}

std::string SmbiosVersionText(std::uint8_t major, std::uint8_t minor, std::uint8_t dmiRevision) {
    char text[32];
    if (dmiRevision != 0) {
        std::snprintf(text, sizeof text, "%d.%d Rev. %d", major, minor, dmiRevision);
    } else {
        std::snprintf(text, sizeof text, "%d.%d", major, minor);
    }
    return text;
}

std::string SecureBootText(inventory::TUEFISecureBoot state) {
    switch (state) {
        case inventory::uefisbDisabled:
            return "Disabled";
        case inventory::uefisbEnabled:
            return "Enabled";
        default:
            return "NotPresent";
    }
}

std::string BiosText(const std::string& biosName, bool uefi) {
    return uefi ? biosName + " (UEFI)" : biosName;
}

std::string CacheText(const std::array<std::uint32_t, 6>& s) {
    char text[160];
    // Six ten-digit numbers and the fixed text come to 93 characters, so the buffer cannot cut the
    // result short.
    std::snprintf(text, sizeof text, "%u x %u KB L1 + %u x %u KB L2 + %u x %u KB L3", s[0], s[1], s[2], s[3],
                  s[4], s[5]);
    return text;
}

std::string FeatureNamesText(const inventory::cpu::TCPUFeatureSet& features) {
    std::string text;
    // The set is indexed by one byte: at most 256 names.
    const std::size_t count = features.Count() < 256 ? features.Count() : 256;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name(features.GetFeature(static_cast<std::uint8_t>(i)).Definition.Name);
        if (i != 0) {
            text.append(", ");
        }
        text.append(name);
    }
    return text;
}

std::string GraphicsLinesText(const std::vector<TAdapterLine>& adapters) {
    std::string text;
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        // Shifting by 20 divides by 1048576 and drops the remainder: 1572864 bytes show as 1 MB.
        text += std::to_string(i + 1) + ". " + adapters[i].name + " (" +
                std::to_string(adapters[i].memoryBytes >> 20) + " MB)\r\n";
    }
    return text;
}

std::vector<std::string> PageFileEntries(platform::RegType type, const std::vector<std::uint8_t>& data) {
    std::vector<std::string> entries;
    if (type == platform::RegType::String) {
        std::string text = core::Utf16LeBytesToUtf8(data.data(), data.size());
        // Registry strings usually carry their terminating NUL, which would otherwise end up
        // inside the last entry.
        while (!text.empty() && text.back() == '\0') {
            text.pop_back();
        }
        std::size_t start = 0;
        // Running one step past the last character lets the end of the text close an entry that
        // has no line break.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
                // Blank lines in the middle are kept as empty entries, but a final break adds
                // none: "a\r\n" leaves start at 3, the text's length, so only "a" results.
                if (i < text.size() || start < text.size()) {
                    entries.push_back(text.substr(start, i - start));
                }
                // CR LF counts as one break; without this skip the LF would add an empty entry.
                if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                    ++i;
                }
                start = i + 1;
            }
        }
    } else if (type == platform::RegType::MultiString) {
        const std::string text = WholeUtf16Text(data);
        for (const std::string& piece : core::Split(text, '\0')) {
            if (!piece.empty()) {
                entries.push_back(piece);
            }
        }
    }
    return entries;
}

std::string PageFilesText(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries) {
        text += entry + "\r\n";
    }
    return text;
}

}  // namespace app
