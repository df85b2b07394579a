/*
 * Converts registry export text (.reg) to a RegFile structure and back. Reading goes through
 * stages: the bytes are decoded to UTF-8, cut into physical lines, joined into logical lines, and
 * then each line is parsed as a key or as a value of the key above it. Damaged key and value lines
 * are logged and skipped; only a missing header makes the whole read fail. Writing produces a
 * version 5 file in UTF-16 with a byte order mark, and picks for each value a notation that the
 * reader turns back into the same bytes. The quoting, hex wrapping and line joining rules
 * therefore have to change together on both sides.
 */
#include "platform/reg_file.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "core/code_page_1252.h"
#include "core/log.h"
#include "core/text.h"

namespace platform {
namespace {

// The reader accepts either header but compares it exactly, including case; the writer emits only
// this one.
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";

// The whole file as UTF-8: UTF-16 LE (with BOM), UTF-8 (with BOM) or 8-bit text. The registry
// editor writes REGEDIT4 files in the system's ANSI code page, on Western systems 1252.
std::string DecodeText(std::string_view bytes) {
    // The casts matter where char is signed: there the byte 0xFF would compare as -1 and the mark
    // would never match.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::u16string wide;
        wide.reserve(bytes.size() / 2);
        // Starts behind the byte order mark and takes the low byte first, so 41 00 becomes U+0041.
        // An odd byte at the end has no partner and is dropped.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
        return core::Utf16ToUtf8(wide);
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return std::string(bytes.substr(3));
    }
    return core::Cp1252ToUtf8(bytes);
}

// Splits at CR, LF or CRLF without copying; the views point into text, which must outlive them.
// Empty lines are kept, so "a\r\n" gives "a" and "", and an empty text gives one empty line.
std::vector<std::string_view> PhysicalLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Runs one step past the last character so that a final line without a line break is stored
    // too.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            // Steps over the LF of a CRLF pair, which would otherwise show up as an additional
            // blank line and end a continued hex list.
            if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    return lines;
}

// Blanks around lines and fields; a NUL comes from the terminator at the end of a UTF-16 export.
std::string_view TrimView(std::string_view s) {
    // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view would
    // stop before it.
    return core::TrimView(s, std::string_view(" \t\0", 3));
}

// A quoted text starting at s[pos] == '"', with \\ and \" escapes. Advances pos past the closing quote.
std::optional<std::string> ParseQuoted(std::string_view s, std::size_t& pos) {
    if (pos >= s.size() || s[pos] != '"') {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = pos + 1; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
            out += s[++i];
        } else if (s[i] == '"') {
            pos = i + 1;
            return out;
        } else {
            out += s[i];
        }
    }
    // No closing quote was found. pos is still at the opening quote, since it only moves on
    // success.
    return std::nullopt;
}

// A value line whose data is a hex list ("name"=hex..., @=hex(7):...): only those are continued.
bool IsHexValueLine(std::string_view line) {
    if (line.empty()) {
        return false;
    }
    std::size_t pos = 0;
    if (line.front() == '@') {
        pos = 1;
    } else if (!ParseQuoted(line, pos)) {
        return false;
    }
    line = TrimView(line.substr(pos));
    return !line.empty() && line.front() == '=' && core::StartsWithText(TrimView(line.substr(1)), "hex");
}

// Joins hex lists continued with a trailing backslash into one logical line. Whether a logical line is
// a hex list is decided once, on its first physical line (name and "=hex" cannot span lines), and each
// physical line is looked at once: linear in the size of the text however many lines are continued.
// A blank line ends a continued list.
std::vector<std::string> LogicalLines(std::string_view text) {
    std::vector<std::string> out;
    bool continuing = false;
    for (std::string_view line : PhysicalLines(text)) {
        line = TrimView(line);
        const bool startsLine = !continuing;
        if (startsLine) {
            out.emplace_back();
        }
        const bool continues = !line.empty() && line.back() == '\\';
        if (continues) {
            line.remove_suffix(1);
        }
        out.back() += line;
        // A line that is already being continued skips the hex test, so the growing text is not
        // parsed again for each piece.
        continuing = continues && (!startsLine || IsHexValueLine(out.back()));
        if (startsLine && continues && !continuing) {
            out.back() += '\\';  // not a hex list: the backslash is the line's own
        }
    }
    return out;
}

// Comma-separated hex bytes ("01,ab,ff"); nullopt on anything else.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view s) {
    std::vector<std::uint8_t> bytes;
    s = TrimView(s);
    // An empty list is valid and means a value without data; it must stay distinct from the
    // nullopt of a malformed list.
    if (s.empty()) {
        return bytes;
    }
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
            ++i;
        }
        int value = 0;
        int digits = 0;
        // Takes one or two digits per byte. "012" fails, because after 01 the 2 stands where a
        // comma is required.
        while (i < s.size() && core::HexDigitValue(s[i]) >= 0 && digits < 2) {
            value = value * 16 + core::HexDigitValue(s[i++]);
            ++digits;
        }
        if (digits == 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
            ++i;
        }
        if (i < s.size()) {
            if (s[i] != ',') {
                return std::nullopt;
            }
            // A comma at the very end is accepted: for "01," the loop stops here and yields the
            // single byte 01. A leading or doubled comma fails on the digit count above.
            ++i;
        }
    }
    return bytes;
}

// Turns the text after the equals sign into a typed value: a quoted string, dword: with a hex
// number, or hex: and hex(n): with a byte list. Anything else, including text left over after a
// closing quote, gives nullopt.
std::optional<RegValue> ParseData(std::string_view data) {
    data = TrimView(data);
    if (!data.empty() && data.front() == '"') {
        std::size_t pos = 0;
        const auto text = ParseQuoted(data, pos);
        if (!text || !TrimView(data.substr(pos)).empty()) {
            return std::nullopt;
        }
        return MakeString(*text);
    }
    if (core::StartsWithText(data, "dword:")) {
        const std::string_view digits = data.substr(6);
        // More than eight digits would not fit 32 bits, so they are refused here and the cast
        // below cannot cut anything off.
        const auto value = digits.size() <= 8 ? core::ParseHex(digits) : std::nullopt;
        if (!value) {
            return std::nullopt;
        }
        return MakeDword(static_cast<std::uint32_t>(*value));
    }
    if (!core::StartsWithText(data, "hex")) {
        return std::nullopt;
    }
    std::size_t pos = 3;
    std::uint32_t type = static_cast<std::uint32_t>(RegType::Binary);
    // For hex(7): the bracket is at 3 and its partner at 5, leaving the one digit 7 as the type,
    // and pos moves on to the colon at 6. The type is hexadecimal and limited to eight digits;
    // numbers without a RegType name are carried through as they are.
    if (pos < data.size() && data[pos] == '(') {
        const auto close = data.find(')', pos);
        if (close == std::string_view::npos || close - pos - 1 > 8) {
            return std::nullopt;
        }
        const auto number = core::ParseHex(data.substr(pos + 1, close - pos - 1));
        if (!number) {
            return std::nullopt;
        }
        type = static_cast<std::uint32_t>(*number);
        pos = close + 1;
    }
    if (pos >= data.size() || data[pos] != ':') {
        return std::nullopt;
    }
    auto bytes = ParseHexBytes(data.substr(pos + 1));
    if (!bytes) {
        return std::nullopt;
    }
    return RegValue{static_cast<RegType>(type), std::move(*bytes)};
}

// Parses "name"=data or @=data. The line must not be empty, since its first character is read
// unchecked; ParseRegFile ensures that. For @ the name stays empty, which marks the key's default
// value and is written back as @.
std::optional<RegFileValue> ParseValueLine(std::string_view line) {
    RegFileValue v;
    std::size_t pos = 0;
    if (line.front() == '@') {
        pos = 1;
    } else {
        const auto name = ParseQuoted(line, pos);
        if (!name) {
            return std::nullopt;
        }
        v.name = *name;
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
        ++pos;
    }
    if (pos >= line.size() || line[pos] != '=') {
        return std::nullopt;
    }
    const std::string_view data = TrimView(line.substr(pos + 1));
    // Only a bare minus deletes the value; a quoted "-" goes on to ParseData and is an ordinary
    // string.
    if (data == "-") {
        v.deleted = true;
        return v;
    }
    auto value = ParseData(data);
    if (!value) {
        return std::nullopt;
    }
    v.value = std::move(*value);
    return v;
}

// Parses a line the caller has seen to start with a bracket. [-HKCU\Software\Demo\] gives deleted,
// CurrentUser and the path Software\Demo. Only the last character is tested as the closing
// bracket, so a key name may itself contain one.
std::optional<RegFileKey> ParseKeyLine(std::string_view line) {
    if (line.size() < 2 || line.back() != ']') {
        return std::nullopt;
    }
    std::string_view inner = line.substr(1, line.size() - 2);
    RegFileKey key;
    if (!inner.empty() && inner.front() == '-') {
        key.deleted = true;
        inner.remove_prefix(1);
    }
    const auto slash = inner.find('\\');
    // Without a backslash slash is npos, so substr takes the whole text as the root and the path
    // stays empty.
    const auto root = ParseRegRoot(inner.substr(0, slash));
    if (!root) {
        return std::nullopt;
    }
    key.root = *root;
    std::string_view path = slash == std::string_view::npos ? std::string_view() : inner.substr(slash + 1);
    while (!path.empty() && path.back() == '\\') {
        path.remove_suffix(1);
    }
    key.path = std::string(path);
    return key;
}

// Appends prefix and data as a comma-separated hex list, wrapped so that LogicalLines can join it
// again. The last byte gets no comma and no wrap, so a list never ends in a dangling continuation.
void AppendHex(std::string& out, std::string_view prefix, const std::vector<std::uint8_t>& data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // The width already used by the value name on the current line counts towards the limit. With
    // "a"= (4) and hex: (4) the first line holds 23 bytes, as 8 + 23 * 3 = 77 exceeds 76;
    // continued lines start at 2 and hold 25.
    std::size_t column = out.size() - (out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
    out += prefix;
    column += prefix.size();
    for (std::size_t i = 0; i < data.size(); ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 0xF];
        column += 2;
        if (i + 1 < data.size()) {
            out += ',';
            ++column;
            if (column > 76) {  // wrap like the registry editor: continuation backslash, two-space indent
                out += "\\\r\n  ";
                column = 2;
            }
        }
    }
}

// Escapes exactly the two characters that ParseQuoted unescapes; line breaks have no escape, so
// callers must keep them out.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// A REG_SZ whose bytes survive the quoted form unchanged: one terminator at the end, no line breaks.
bool IsPlainString(const RegValue& v) {
    if (v.type != RegType::String || v.data.size() < 2 || v.data.size() % 2 != 0) {
        return false;
    }
    const std::size_t units = v.data.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const unsigned unit = v.data[2 * i] | (v.data[2 * i + 1] << 8);
        // The zero unit has to be at the last position and nowhere else. Strings without a
        // terminator, or with further zeros, are thus written as a hex list that keeps their
        // bytes.
        if ((unit == 0) != (i + 1 == units) || unit == '\r' || unit == '\n') {
            return false;
        }
    }
    const std::string text = core::Utf16LeBytesToUtf8(v.data.data(), v.data.size());
    return MakeString(text).data == v.data;  // unpaired surrogates would not survive
}

// A damaged export loses single lines, not the whole file; the log says which.
void LogSkippedLine(std::size_t lineIndex, std::string_view why) {
    // Skips building the message texts when warnings are switched off. The number counts logical
    // lines, so after a wrapped hex list it is lower than the line number in an editor.
    if (core::log::Enabled(core::log::Level::Warning)) {
        core::log::Warning("Reading a registry export, logical line " + std::to_string(lineIndex + 1),
                           std::string(why) + "; skipped");
    }
}

}  // namespace

// Accepts the long and the short root names. An unknown name makes ParseKeyLine fail, and the
// values below that key are then dropped as well.
std::optional<RegRoot> ParseRegRoot(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, RegRoot>, 10> kRoots = {{
        {"HKEY_CLASSES_ROOT", RegRoot::ClassesRoot},
        {"HKEY_CURRENT_USER", RegRoot::CurrentUser},
        {"HKEY_LOCAL_MACHINE", RegRoot::LocalMachine},
        {"HKEY_USERS", RegRoot::Users},
        {"HKEY_CURRENT_CONFIG", RegRoot::CurrentConfig},
        {"HKCR", RegRoot::ClassesRoot},
        {"HKCU", RegRoot::CurrentUser},
        {"HKLM", RegRoot::LocalMachine},
        {"HKU", RegRoot::Users},
        {"HKCC", RegRoot::CurrentConfig},
    }};
    for (const auto& [text, root] : kRoots) {
        if (core::SameText(text, name)) {
            return root;
        }
    }
    return std::nullopt;
}

std::string_view RegRootName(RegRoot root) {
    switch (root) {
        case RegRoot::ClassesRoot:
            return "HKEY_CLASSES_ROOT";
        case RegRoot::CurrentUser:
            return "HKEY_CURRENT_USER";
        case RegRoot::LocalMachine:
            return "HKEY_LOCAL_MACHINE";
        case RegRoot::Users:
            return "HKEY_USERS";
        case RegRoot::CurrentConfig:
            return "HKEY_CURRENT_CONFIG";
    }
    // Reached only by a value outside the named enumerators.
    return "HKEY_LOCAL_MACHINE";
}

// Returns nullopt only when the first non-blank line is not a known header. Keys and values keep
// their file order, and repeated ones stay separate entries; nothing is merged.
std::optional<RegFile> ParseRegFile(std::string_view bytes) {
    const std::vector<std::string> lines = LogicalLines(DecodeText(bytes));
    std::size_t first = 0;
    while (first < lines.size() && lines[first].empty()) {
        ++first;
    }
    if (first == lines.size() || (lines[first] != kHeader5 && lines[first] != kHeader4)) {
        core::log::Warning("Reading a registry export", "no header line; the file is not read");
        return std::nullopt;
    }
    RegFile file;
    bool inKey = false;  // values after an unparsable key line are dropped with it
    for (std::size_t i = first + 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            auto key = ParseKeyLine(line);
            // inKey is true only after a key has been stored, which is what makes keys.back()
            // below valid.
            inKey = key.has_value();
            if (key) {
                file.keys.push_back(std::move(*key));
            } else {
                LogSkippedLine(i, "key line with an unknown root or without a closing bracket");
            }
            continue;
        }
        if (!inKey) {
            continue;
        }
        // Lines starting with anything but a quote or @ count as malformed and are logged, whereas
        // lines outside a usable key were passed over silently above.
        auto value = line.front() == '"' || line.front() == '@' ? ParseValueLine(line) : std::nullopt;
        if (value) {
            file.keys.back().values.push_back(std::move(*value));
        } else {
            LogSkippedLine(i, "malformed value line");
        }
    }
    return file;
}

std::string WriteRegFile(const RegFile& file) {
    std::string text = std::string(kHeader5) + "\r\n\r\n";
    const auto hasLineBreak = [](std::string_view t) {
        return t.find_first_of("\r\n") != std::string_view::npos;
    };
    for (const RegFileKey& key : file.keys) {
        // Drops the key together with its values; written out, the break would split the key line
        // and the reader would reject it.
        if (hasLineBreak(key.path)) {
            continue;  // the format has no way to write it
        }
        text += "[";
        if (key.deleted) {
            text += "-";
        }
        text += RegRootName(key.root);
        if (!key.path.empty()) {
            text += "\\" + key.path;
        }
        text += "]\r\n";
        for (const RegFileValue& v : key.values) {
            if (hasLineBreak(v.name)) {
                continue;
            }
            text += v.name.empty() ? std::string("@") : Quote(v.name);
            text += "=";
            if (v.deleted) {
                text += "-";
            } else if (IsPlainString(v.value)) {
                text += Quote(core::Utf16LeBytesToUtf8(v.value.data.data(), v.value.data.size()));
            } else if (v.value.type == RegType::Dword && v.value.data.size() == 4) {
                char buf[16];
                // Little-endian: 0a 00 00 00 gives dword:0000000a. The top byte is widened first
                // because shifting it as a signed int would overflow from 0x80 on.
                const std::uint32_t d = v.value.data[0] | (v.value.data[1] << 8) | (v.value.data[2] << 16) |
                                        (static_cast<std::uint32_t>(v.value.data[3]) << 24);
                std::snprintf(buf, sizeof buf, "dword:%08x", d);
                text += buf;
            } else if (v.value.type == RegType::Binary) {
                AppendHex(text, "hex:", v.value.data);
            } else {
                // Also takes strings that are not plain; the type is printed in hex, as ParseData
                // reads it.
                char prefix[24];
                std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(v.value.type));
                AppendHex(text, prefix, v.value.data);
            }
            text += "\r\n";
        }
        text += "\r\n";
    }
    const auto wide = core::Utf8ToUtf16LeBytes(text, false);
    // This mark makes DecodeText choose its UTF-16 branch. The size is passed explicitly below
    // because UTF-16 text contains zero bytes.
    std::string out = "\xFF\xFE";
    out.append(reinterpret_cast<const char*>(wide.data()), wide.size());
    return out;
}

}  // namespace platform
