/*
 * Turns the collected facts of a crash into the text of the report and keeps no state between
 * calls, so composing twice from the same facts gives the same text. ComposeCrashReport writes the
 * header fields first, then the stack, the modules and the log lines, resolving addresses to a
 * module and offset through FindModule. Messages, symbols, paths and log lines pass through
 * RedactSecrets on the way. That scan goes once from left to right and tries a product key, a
 * named secret and URL user info at each position before it copies a character.
 */
#include "crash/crash_report.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace crash {
namespace {

constexpr std::string_view kEol = "\r\n";
constexpr std::string_view kRemoved = "<removed>";

// The cast matters: std::isalnum is undefined for negative values, and bytes of UTF-8 text above
// 0x7F are negative where char is signed.
bool IsAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// `digits` is a minimum width, not a limit: Hex(5, 8) gives 0x00000005, while Hex(0x1A2B, 1) gives
// 0x1A2B without padding or loss.
std::string Hex(std::uint64_t value, int digits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return buffer;
}

std::string FileName(std::string_view path) {
    const auto slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Five groups of five letters or digits joined by hyphens, not part of a longer run.
bool IsProductKeyAt(std::string_view text, std::size_t at) {
    constexpr std::size_t kLength = 29;
    if (at + kLength > text.size()) {
        return false;
    }
    if (at > 0 && (IsAlnum(text[at - 1]) || text[at - 1] == '-')) {
        return false;
    }
    for (std::size_t i = 0; i < kLength; ++i) {
        const char c = text[at + i];
        // A group and its hyphen take six characters, so positions 5, 11, 17 and 23 must be
        // hyphens and the others letters or digits; 5 * 5 + 4 gives the length 29.
        if ((i % 6 == 5) ? c != '-' : !IsAlnum(c)) {
            return false;
        }
    }
    const std::size_t end = at + kLength;
    return end == text.size() || !(IsAlnum(text[end]) || text[end] == '-');
}

// Names whose value is a secret; matched case-insensitively where a word begins.
constexpr std::array<std::string_view, 11> kSecretNames = {
    "password", "passwd",        "pwd",        "secret",      "token",           "apikey",
    "api_key",  "authorization", "productkey", "product_key", "digitalproductid"};

// Only the text is lowered, so `word` must already be lower case; a capital letter in kSecretNames
// would never match.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    if (at + word.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (Lower(text[at + i]) != word[i]) {
            return false;
        }
    }
    return true;
}

// At a secret name followed by "=" or ":" (blanks and quotes around allowed): the range of its
// value. "Authorization" values run to the end of the line (scheme and credentials).
std::optional<std::pair<std::size_t, std::size_t>> SecretValueAt(std::string_view text, std::size_t at) {
    if (at > 0 && (IsAlnum(text[at - 1]) || text[at - 1] == '_')) {
        return std::nullopt;
    }
    for (const std::string_view name : kSecretNames) {
        if (!StartsWithNoCase(text, at, name)) {
            continue;
        }
        std::size_t i = at + name.size();
        while (i < text.size() && (text[i] == ' ' || text[i] == '"' || text[i] == '\'')) {
            ++i;
        }
        // Giving up here instead of trying the next name loses nothing, because no entry of
        // kSecretNames is the beginning of another. A longer word such as "tokens=5" ends here
        // too, as the "s" is neither separator nor blank.
        if (i >= text.size() || (text[i] != '=' && text[i] != ':')) {
            return std::nullopt;
        }
        ++i;
        // Opening quotes are skipped so that they stay outside the range: in "token": "abc" the
        // range covers just abc, and the text around it is kept.
        while (i < text.size() && (text[i] == ' ' || text[i] == '"' || text[i] == '\'')) {
            ++i;
        }
        const bool toLineEnd = name == "authorization";
        std::size_t end = i;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
            const char c = text[end];
            if (!toLineEnd &&
                (c == ' ' || c == '\t' || c == '&' || c == ';' || c == ',' || c == '"' || c == '\'')) {
                break;
            }
            ++end;
        }
        // With nothing after the separator there is nothing to remove. It also means that a
        // returned range is never empty, so RedactSecrets moves forward with each match.
        if (end == i) {
            return std::nullopt;
        }
        return std::make_pair(i, end);
    }
    return std::nullopt;
}

// After "://": the length of "user:password" when an "@" ends it before the host part.
std::size_t UserInfoLength(std::string_view text, std::size_t at) {
    std::size_t i = at;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '@') {
            return i - at;
        }
        // These characters end the host part or the URL, so an "@" after them belongs to something
        // else: "host/a@b" gives 0, while "joe:pw@host" gives 6.
        if (c == '/' || c == '?' || c == '#' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            return 0;
        }
        ++i;
    }
    return 0;
}

std::string Redacted(std::string_view text) {
    return RedactSecrets(text);
}

}  // namespace

std::optional<TModuleOffset> FindModule(const std::vector<TModuleInfo>& modules, std::uint64_t address) {
    for (const auto& module : modules) {
        // Comparing the difference avoids base + size, which could overflow near the top of the
        // address space. With base 0x10000 and size 0x1000, 0x10FFF is inside at offset 0xFFF and
        // 0x11000 is outside.
        if (address >= module.base && address - module.base < module.size) {
            return TModuleOffset{FileName(module.path), address - module.base};
        }
    }
    return std::nullopt;
}

// The offset form stays comparable between runs even when a module is loaded at another base; the
// bare address is padded to the full 16 digits.
std::string DescribeAddress(const std::vector<TModuleInfo>& modules, std::uint64_t address) {
    if (auto where = FindModule(modules, address)) {
        return Redacted(where->name) + "+" + Hex(where->offset, 1);
    }
    return Hex(address, 16);
}

std::string_view ExceptionCodeName(std::uint32_t code) {
    switch (code) {
        case kCodeAccessViolation:
            return "access violation";
        case kCodeStackOverflow:
            return "stack overflow";
        case 0xC0000094:
            return "integer division by zero";
        case 0xC000001D:
            return "illegal instruction";
        case 0xC0000096:
            return "privileged instruction";
        case 0xC0000006:
            return "in-page error";
        case 0xC0000374:
            return "heap corruption";
        case 0xC0000409:
            return "stack buffer overrun";
        case 0x80000003:
            return "breakpoint";
        case kCodeCppException:
            return "C++ exception";
        case kCodeTerminate:
            return "terminate called";
        case kCodePureVirtualCall:
            return "pure virtual function call";
        case kCodeInvalidParameter:
            return "invalid parameter passed to the C runtime";
    }
    return {};
}

// The switch has no default, so a compiler can warn when a new kind lacks a text; the return after
// it covers values outside the enumeration.
std::string_view KindName(TCrashKind kind) {
    switch (kind) {
        case TCrashKind::StructuredException:
            return "unhandled structured exception";
        case TCrashKind::Terminate:
            return "std::terminate";
        case TCrashKind::PureVirtualCall:
            return "pure virtual function call";
        case TCrashKind::InvalidParameter:
            return "invalid parameter passed to the C runtime";
        case TCrashKind::HandlerException:
            return "C++ exception escaping an event handler";
    }
    return "unknown";
}

// Each branch consumes at least one character, which ends the loop. In "token=abc;x" the range is
// 6 to 9: "token=" is copied, the marker replaces abc, and scanning resumes at the semicolon.
std::string RedactSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsProductKeyAt(text, i)) {
            out.append("<product key removed>");
            // This must equal kLength in IsProductKeyAt; otherwise part of the key would stay in
            // the output or text after it would be lost.
            i += 29;
            continue;
        }
        if (auto value = SecretValueAt(text, i)) {
            out.append(text.substr(i, value->first - i)).append(kRemoved);
            i = value->second;
            continue;
        }
        if (text.substr(i, 3) == "://") {
            out.append("://");
            i += 3;
            if (const std::size_t length = UserInfoLength(text, i); length > 0) {
                out.append(kRemoved);
                i += length;
            }
            continue;
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

std::string ComposeCrashReport(const TCrashFacts& facts) {
    std::string r;
    auto line = [&r](std::string_view label, std::string_view value) {
        r.append(label).append(":");
        // Values start in column 20 after label, colon and padding: "Time" gets 15 blanks,
        // "Exception address" gets 2. A label of 19 or more characters still gets one blank.
        r.append(label.size() < 19 ? 19 - label.size() : 1, ' ');
        r.append(value).append(kEol);
    };
    r.append("Quillon crash report").append(kEol).append(kEol);
    line("Time", facts.time);
    line("Program version", facts.programVersion);
    line("Windows version", facts.windowsVersion);
    line("Caught by", KindName(facts.kind));
    std::string code = Hex(facts.exceptionCode, 8);
    if (const auto name = ExceptionCodeName(facts.exceptionCode); !name.empty()) {
        code.append(" (").append(name).append(")");
    }
    line("Exception code", code);
    line("Exception address", Hex(facts.exceptionAddress, 16));
    const auto module = FindModule(facts.modules, facts.exceptionAddress);
    line("Faulting module",
         module ? Redacted(module->name) + " at offset " + Hex(module->offset, 1) : "unknown");
    line("Thread", std::to_string(facts.threadId));
    if (!facts.message.empty()) {
        // One line: a message with line breaks would read as further report fields.
        std::string message = Redacted(facts.message);
        // Line breaks may go only after the redaction: an "Authorization" value runs to the end of
        // its line, so joining the lines first would remove the rest of the message as well.
        std::replace(message.begin(), message.end(), '\r', ' ');
        std::replace(message.begin(), message.end(), '\n', ' ');
        line("Message", message);
    }
    // WriteCrashFiles composes the report before it tries the dump, so the first version says "not
    // written" until a second one replaces it.
    line("Minidump", facts.dumpFileName.empty() ? "not written" : facts.dumpFileName);

    r.append(kEol).append("Call stack of the faulting thread:").append(kEol);
    if (facts.stack.empty()) {
        r.append("  (not available)").append(kEol);
    }
    for (std::size_t i = 0; i < facts.stack.size(); ++i) {
        const auto& frame = facts.stack[i];
        r.append("  #").append(std::to_string(i)).append("  ");
        r.append(DescribeAddress(facts.modules, frame.address));
        if (!frame.symbol.empty()) {
            r.append("  ").append(Redacted(frame.symbol)).append("+").append(Hex(frame.symbolOffset, 1));
        }
        r.append(kEol);
    }

    r.append(kEol).append("Loaded modules:").append(kEol);
    // The full path and base stand here, while stack lines show just the file name; together they
    // allow an offset to be turned back into an address.
    for (const auto& m : facts.modules) {
        r.append("  ").append(Hex(m.base, 16)).append("  ").append(Hex(m.size, 8)).append("  ");
        r.append(Redacted(m.path)).append(kEol);
    }

    r.append(kEol).append("Last lines of the diagnostics log:").append(kEol);
    if (facts.logLines.empty()) {
        r.append("  (none)").append(kEol);
    }
    for (const auto& l : facts.logLines) {
        r.append("  ").append(Redacted(l)).append(kEol);
    }
    return r;
}

}  // namespace crash
