/*
 * Converts between UTF-8 and UTF-16 and offers trimming, comparing, hex parsing, counting,
 * splitting and joining on UTF-8 text. DecodeUtf8 is the shared reader: conversion, counting and
 * cutting by code point step through text with it, so they agree on where a character ends, even
 * in malformed input. Case handling goes through the ASCII helpers and works byte by byte, which
 * leaves multi-byte characters untouched.
 */
#include "core/text.h"

#include <algorithm>

namespace core {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point starting at text[i]; advances i. Malformed input yields U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    // The caller must ensure i < text.size(). Every path advances i by at least one, which is what
    // ends the callers' loops.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    // The high bits of the lead byte give the sequence length, and its low bits start the code
    // point. E2 82 AC: 0x2, then 0x82, then 0x20AC.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the text costs one byte here, and its remaining bytes are
    // then decoded on their own: a final E2 82 gives two replacements.
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) {
            // Skips only the lead byte, so that a valid character right after a broken sequence is
            // still read.
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += length;
    // Well-formed in shape but not allowed: longer than needed (C0 80 for zero), a surrogate, or
    // beyond U+10FFFF. Here i has already passed the whole sequence, so it yields a single
    // replacement.
    const bool overlong =
        (length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return kReplacement;
    }
    return cp;
}

// Expects a code point up to U+10FFFF that is no surrogate; Utf16ToUtf8 sees to that before
// calling.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Shrinks the view from both ends without copying, so the result points into the caller's text.
template <typename IsBlank>
std::string_view TrimWhere(std::string_view text, IsBlank isBlank) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Independent of the locale. Bytes of multi-byte UTF-8 characters lie outside a to z and pass
// unchanged.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: a sequence of one to three bytes gives one unit, and one of four bytes
    // gives two.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i);
        if (cp >= 0x10000) {
            // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
            // give D83D and whose lower ten bits give DE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate counts only together with a low one right after it. Any other surrogate
        // falls to the next branch and is replaced, as UTF-8 cannot encode it.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string Utf16LeBytesToUtf8(const void* data, std::size_t byteCount) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::u16string units;
    for (std::size_t i = 0; i + 1 < byteCount; i += 2) {
        // Assembled from single bytes, so the data needs no alignment and the machine's byte order
        // does not matter.
        const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) {
            break;
        }
        units += unit;
    }
    return Utf16ToUtf8(units);
}

std::vector<std::uint8_t> Utf8ToUtf16LeBytes(std::string_view text, bool withTerminator) {
    std::u16string units = Utf8ToUtf16(text);
    if (withTerminator) {
        units += u'\0';
    }
    std::vector<std::uint8_t> out;
    out.reserve(units.size() * 2);
    for (char16_t unit : units) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return out;
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool ContainsText(std::string_view haystack, std::string_view needle) {
    // Needed for an empty haystack, where std::search would return begin, which equals end and
    // would read as not found.
    if (needle.empty()) {
        return true;
    }
    const auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                                [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
    return it != haystack.end();
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

std::string Trim(std::string_view text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and letters
    // outside ASCII would be trimmed away.
    return std::string(TrimWhere(text, [](char c) { return static_cast<unsigned char>(c) <= ' '; }));
}

std::string_view TrimView(std::string_view text, std::string_view blanks) {
    // Compares single bytes, so `blanks` should hold ASCII characters only.
    return TrimWhere(text, [blanks](char c) { return blanks.find(c) != std::string_view::npos; });
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::uint64_t> ParseHex(std::string_view digits) {
    // Sixteen digits of four bits fill the 64-bit value exactly, so the shift below cannot lose
    // bits.
    if (digits.empty() || digits.size() > 16) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return value;
}

std::size_t CharCount(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // Only the advance of i matters. Each malformed byte or rejected sequence counts as one
        // character, just as it becomes one U+FFFD in Utf8ToUtf16.
        DecodeUtf8(utf8, i);
        ++count;
    }
    return count;
}

std::string CharPrefix(std::string_view utf8, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < utf8.size(); ++n) {
        DecodeUtf8(utf8, i);
    }
    // Cuts the original bytes rather than re-encoding them, so malformed bytes are kept. A count
    // beyond the end returns the whole text.
    return std::string(utf8.substr(0, i));
}

std::string CharSuffixFrom(std::string_view utf8, std::size_t start) {
    // Uses the same cut as CharPrefix, so prefix and suffix for one position join back to the
    // original text.
    const std::size_t prefixBytes = CharPrefix(utf8, start).size();
    return std::string(utf8.substr(prefixBytes));
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Yields one part more than there are separators and keeps empty ones: "a,,b," gives "a", "",
    // "b", "", and an empty text gives one empty part.
    for (;;) {
        const std::size_t pos = text.find(separator, start);
        if (pos == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += parts[i];
    }
    return out;
}

}  // namespace core
