#pragma once
// Text helpers. Text is UTF-8 in std::string everywhere inside the program; UTF-16 only at the
// edges (Win32 calls, drawing, registry and file formats that store UTF-16).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Invalid sequences become U+FFFD; never throws.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Reads NUL-terminated UTF-16 LE from raw bytes (odd trailing byte ignored, stops at the first NUL).
std::string Utf16LeBytesToUtf8(const void* data, std::size_t byteCount);
// UTF-16 LE bytes of the text, with a terminating NUL when asked.
std::vector<std::uint8_t> Utf8ToUtf16LeBytes(std::string_view text, bool withTerminator);

// ASCII-only case mapping; other characters pass unchanged.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);                  // case-insensitive equality
bool ContainsText(std::string_view haystack, std::string_view needle);  // case-insensitive
bool StartsWithText(std::string_view text, std::string_view prefix);    // case-insensitive

std::string Trim(std::string_view text);  // removes blanks and control characters at both ends
// Removes every character of `blanks` at both ends (a format's own idea of blank space).
std::string_view TrimView(std::string_view text, std::string_view blanks);

// Value of one hexadecimal digit in either case; -1 for any other character.
int HexDigitValue(char c);
// The whole text as an unsigned hexadecimal number of 1 to 16 digits, without prefix or sign;
// nullopt for anything else.
std::optional<std::uint64_t> ParseHex(std::string_view digits);

// Number of Unicode code points (positions counted the way the user sees characters).
std::size_t CharCount(std::string_view utf8);
// The first `count` code points / the rest after them.
std::string CharPrefix(std::string_view utf8, std::size_t count);
std::string CharSuffixFrom(std::string_view utf8, std::size_t start);

std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace core
