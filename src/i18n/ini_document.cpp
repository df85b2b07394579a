/*
 * Decodes INI bytes into sections and entries, answers lookups on them, edits them and encodes
 * them again. ParseIni records the encoding it found, and SerializeIni writes that same encoding,
 * so an edited file keeps it. Names and values are held as UTF-16, while callers pass and receive
 * UTF-8. Comment lines are stored as ordinary entries, which is how they survive a rewrite; blank
 * lines are not stored.
 */
#include "i18n/ini_document.h"

#include <algorithm>

#include "core/code_page_1252.h"
#include "core/text.h"

namespace i18n {
namespace {

// Blanks as the profile functions see them: the C blanks and ^Z (DOS end of file); wider Unicode
// spaces such as U+00A0 are text.
bool IsIniSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x1A;
}

// Case folding for name comparison: ASCII and the Latin-1 letters.
char16_t FoldCase(char16_t c) {
    // Adding 0x20 gives the small letter in both ranges: 0x41 (A) becomes 0x61 (a), 0xC4 becomes
    // 0xE4. 0xD7 is the multiplication sign and would otherwise fold onto the division sign, 0xF7.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<char16_t>(c + 0x20);
    }
    return c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    // The sizes are compared first because this form of std::equal takes no end for b and would
    // read past a shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return FoldCase(x) == FoldCase(y);
           });
}

// Stored strings end at the first NUL, as the system's C strings do.
std::u16string UpToNul(std::u16string_view text) {
    // Without a NUL, find returns npos and substr takes the whole text.
    return std::u16string(text.substr(0, text.find(u'\0')));
}

// The result is a view into the caller's text and must not outlive it.
std::u16string_view TrimSpaces(std::u16string_view text) {
    while (!text.empty() && IsIniSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsIniSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The byte order mark alone decides the encoding and is left out of the returned text. The
// encoding goes back through the reference so that the document can remember it.
std::u16string DecodeText(std::span<const std::uint8_t> bytes, IniEncoding& encoding) {
    std::u16string text;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        encoding = IniEncoding::Utf8;
        const auto rest = bytes.subspan(3);
        return core::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
    }
    if (bytes.size() >= 2 &&
        ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        const bool little = bytes[0] == 0xFF;
        encoding = little ? IniEncoding::Utf16Le : IniEncoding::Utf16Be;
        text.reserve(bytes.size() / 2);
        // Starts behind the mark and needs two bytes for each character, so an odd last byte is
        // dropped: 7 bytes give 2 characters.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const unsigned lo = little ? bytes[i] : bytes[i + 1];
            const unsigned hi = little ? bytes[i + 1] : bytes[i];
            text.push_back(static_cast<char16_t>(lo | (hi << 8)));
        }
        return text;
    }
    encoding = IniEncoding::Ansi;
    text.reserve(bytes.size());
    for (const std::uint8_t b : bytes) {
        text.push_back(core::Cp1252ToUtf16(b));
    }
    return text;
}

// Returns a pointer into the document, or null; adding a section can invalidate it.
const IniSection* FindSection(const IniDocument& document, std::u16string_view name) {
    // The nameless section cannot be addressed; only the first section of a name counts.
    for (const IniSection& section : document.sections) {
        if (!section.name.empty() && SameName(section.name, name)) {
            return &section;
        }
    }
    return nullptr;
}

const IniEntry* FindEntry(const IniSection& section, std::u16string_view name) {
    for (const IniEntry& entry : section.entries) {
        if (SameName(entry.name, name)) {
            return &entry;
        }
    }
    return nullptr;
}

// Copies a value the way the system does for a buffer of `bufferChars` characters: one pair of
// enclosing quotes is removed, and the text is cut to bufferChars - 1 characters.
std::u16string CopyEntry(std::u16string_view value, std::size_t bufferChars) {
    // Without this, bufferChars - 1 would wrap round to the largest size and nothing would be cut.
    if (bufferChars == 0) {
        return {};
    }
    bool quoted = false;
    // The length test keeps a lone quote character from counting as both ends of a pair.
    if (value.size() >= 2 && (value.front() == u'\'' || value.front() == u'"') &&
        value.back() == value.front()) {
        quoted = true;
        value.remove_prefix(1);
    }
    std::u16string out(value.substr(0, std::min(value.size(), bufferChars - 1)));
    // The closing quote goes only when the copy was not cut before it.
    if (quoted && bufferChars >= value.size() && !out.empty()) {
        out.pop_back();
    }
    return out;
}

// Writes the two bytes of one UTF-16 unit in file order: 0x20AC becomes AC 20 in little-endian and
// 20 AC in big-endian.
void AppendUnit(std::vector<std::uint8_t>& out, char16_t c, bool little) {
    const auto lo = static_cast<std::uint8_t>(c & 0xFF);
    const auto hi = static_cast<std::uint8_t>(c >> 8);
    out.push_back(little ? lo : hi);
    out.push_back(little ? hi : lo);
}

}  // namespace

IniDocument ParseIni(std::span<const std::uint8_t> bytes) {
    IniDocument document;
    const std::u16string text = DecodeText(bytes, document.encoding);
    // The nameless section is created before any line is read, so entries ahead of the first
    // header have a place to go, and sections[0] exists even for empty input.
    document.sections.emplace_back();
    IniSection* current = &document.sections.back();

    std::size_t pos = 0;
    while (pos < text.size()) {
        // CR and LF each end a line, so a CR LF pair yields an extra empty line, which is skipped
        // below. The last line may lack an ending; pos then moves past the text and the loop
        // stops.
        std::size_t end = text.find_first_of(u"\r\n", pos);
        end = end == std::u16string::npos ? text.size() : end;
        const std::u16string_view line = TrimSpaces(std::u16string_view(text).substr(pos, end - pos));
        pos = end + 1;
        if (line.empty()) {
            continue;
        }
        if (line.front() == u'[') {
            // The search runs from the right, so "[a]b] x" names the section "a]b" and drops what
            // follows. The line starts with "[", so close is at least 1 and close - 1 cannot wrap.
            const std::size_t close = line.rfind(u']');
            if (close != std::u16string_view::npos) {
                document.sections.push_back(IniSection{UpToNul(line.substr(1, close - 1)), {}});
                // Adding a section may move the vector's storage, so the pointer has to be taken
                // again.
                current = &document.sections.back();
                continue;
            }
            // A "[" line without "]" is read as an ordinary entry.
        }
        IniEntry entry;
        const std::size_t equals = line.find(u'=');
        if (equals == std::u16string_view::npos) {
            // A comment without "=" arrives here too and keeps its whole line as the name.
            entry.name = UpToNul(line);
        } else {
            entry.name = UpToNul(TrimSpaces(line.substr(0, equals)));
            // The value is set even when it is empty: "a=" reads as an empty string, while "a"
            // alone lets the reader fall back to its default.
            entry.value = UpToNul(TrimSpaces(line.substr(equals + 1)));
        }
        // Runs of nameless lines collapse into one entry, as the system loader does.
        if (!entry.name.empty() || current->entries.empty() || !current->entries.back().name.empty()) {
            // Blank lines were skipped above, so a nameless entry comes from a line such as "=x"
            // or one that starts with a NUL. Of "=x" followed directly by "=y", only the first is
            // kept.
            current->entries.push_back(std::move(entry));
        }
    }
    return document;
}

std::string IniReadString(const IniDocument& document, std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t bufferChars) {
    const std::u16string sectionName = core::Utf8ToUtf16(section);
    const std::u16string keyName = core::Utf8ToUtf16(key);
    if (keyName.empty()) {
        return {};  // an empty key name reads nothing, not even the default
    }
    if (const IniSection* found = FindSection(document, TrimSpaces(sectionName))) {
        // An entry without "=" counts as not found, so the default answers for it.
        if (const IniEntry* entry = FindEntry(*found, TrimSpaces(keyName)); entry && entry->value) {
            return core::Utf16ToUtf8(CopyEntry(*entry->value, bufferChars));
        }
    }
    // The default loses trailing blanks (spaces only) and, like a value, its enclosing quotes.
    std::u16string fallback = core::Utf8ToUtf16(defaultValue);
    // The loop stops at one character, so a default made of spaces alone keeps a single space.
    while (fallback.size() > 1 && fallback.back() == u' ') {
        fallback.pop_back();
    }
    return core::Utf16ToUtf8(CopyEntry(fallback, bufferChars));
}

std::vector<std::string> IniSectionKeys(const IniDocument& document, std::string_view section) {
    std::vector<std::string> keys;
    const std::u16string sectionName = core::Utf8ToUtf16(section);
    if (const IniSection* found = FindSection(document, TrimSpaces(sectionName))) {
        for (const IniEntry& entry : found->entries) {
            // Leaves out nameless entries and comments. An entry without a value is still listed,
            // and a name that occurs twice is listed twice.
            if (!entry.name.empty() && entry.name.front() != u';') {
                keys.push_back(core::Utf16ToUtf8(entry.name));
            }
        }
    }
    return keys;
}

void IniWriteString(IniDocument& document, std::string_view section, std::string_view key,
                    std::string_view value) {
    // A document that did not come from ParseIni may have no sections; the nameless one is added
    // so that sections[0] keeps its meaning.
    if (document.sections.empty()) {
        document.sections.emplace_back();
    }
    // TrimSpaces returns a view into a temporary string, so the text must be copied within the
    // same statement.
    const std::u16string sectionName(TrimSpaces(core::Utf8ToUtf16(section)));
    const std::u16string keyName(TrimSpaces(core::Utf8ToUtf16(key)));
    std::u16string text = core::Utf8ToUtf16(value);
    // Only leading blanks are removed here; trailing ones are written out and dropped when the
    // file is parsed again.
    const auto lead = std::find_if(text.begin(), text.end(), [](char16_t c) { return !IsIniSpace(c); });
    text.erase(text.begin(), lead);

    auto sectionIt =
        std::find_if(document.sections.begin(), document.sections.end(),
                     [&](const IniSection& s) { return !s.name.empty() && SameName(s.name, sectionName); });
    if (sectionIt == document.sections.end()) {
        document.sections.push_back(IniSection{sectionName, {}});
        // push_back may have moved the sections, so the iterator is taken afresh.
        sectionIt = std::prev(document.sections.end());
    }
    auto& entries = sectionIt->entries;
    const auto entryIt = std::find_if(entries.begin(), entries.end(),
                                      [&](const IniEntry& e) { return SameName(e.name, keyName); });
    if (entryIt != entries.end()) {
        // A replaced entry keeps its position and the spelling of its name.
        entryIt->value = std::move(text);
    } else {
        entries.push_back(IniEntry{keyName, std::move(text)});
    }
}

std::vector<std::uint8_t> SerializeIni(const IniDocument& document) {
    std::u16string text;
    for (const IniSection& section : document.sections) {
        if (!section.name.empty()) {
            // The empty line before each header is new on every write, but it does not pile up,
            // because ParseIni discards blank lines.
            text += u"\r\n[" + section.name + u"]\r\n";
        }
        for (const IniEntry& entry : section.entries) {
            text += entry.name;
            // A line that had no "=" is written without one, so it stays an entry without a value.
            if (entry.value) {
                text += u'=' + *entry.value;
            }
            text += u"\r\n";
        }
    }
    std::vector<std::uint8_t> out;
    switch (document.encoding) {
        case IniEncoding::Utf8: {
            out = {0xEF, 0xBB, 0xBF};
            const std::string utf8 = core::Utf16ToUtf8(text);
            out.insert(out.end(), utf8.begin(), utf8.end());
            break;
        }
        case IniEncoding::Utf16Le:
        case IniEncoding::Utf16Be: {
            const bool little = document.encoding == IniEncoding::Utf16Le;
            // U+FEFF in the chosen byte order gives FF FE or FE FF, the marks DecodeText looks
            // for.
            AppendUnit(out, 0xFEFF, little);
            for (const char16_t c : text) {
                AppendUnit(out, c, little);
            }
            break;
        }
        case IniEncoding::Ansi:
            for (const char16_t c : text) {
                out.push_back(core::Utf16ToCp1252(c));
            }
            break;
    }
    return out;
}

}  // namespace i18n
