#pragma once
// The INI file format as the Windows private-profile functions read and write it, as a pure decoder:
// bytes in, a document of sections and entries out. It never throws and never reads past its input.
//
// Reading rules kept from the system functions:
// - encoding: UTF-8 BOM, UTF-16 LE BOM or UTF-16 BE BOM; anything else is the ANSI code page, taken
//   as 1252 (core/code_page_1252.h);
// - lines end at CR or LF; ^Z and other blanks around a line, a name or a value are dropped;
// - "[name]" runs to the last "]" of the line; lines before the first section belong to a nameless one;
// - "name=value" splits at the first "="; a line without "=" is an entry without a value;
// - only the first section of a name is searched, and in it the first entry of a name wins;
// - names compare without regard to case.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace i18n {

enum class IniEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

struct IniEntry {
    std::u16string name;
    std::optional<std::u16string> value;  // nullopt for a line without "="
};

struct IniSection {
    std::u16string name;  // empty for the lines before the first section header
    std::vector<IniEntry> entries;
};

struct IniDocument {
    IniEncoding encoding = IniEncoding::Ansi;
    std::vector<IniSection> sections;  // sections[0] is the nameless one
};

IniDocument ParseIni(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> SerializeIni(const IniDocument& document);

// GetPrivateProfileStringW with a buffer of `bufferChars` characters, result in UTF-8.
std::string IniReadString(const IniDocument& document, std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t bufferChars);
// GetPrivateProfileSectionW, reduced to the entry names.
std::vector<std::string> IniSectionKeys(const IniDocument& document, std::string_view section);
// WritePrivateProfileStringW: replaces the first entry of the name or appends one to the section
// (the section is appended to the document when missing).
void IniWriteString(IniDocument& document, std::string_view section, std::string_view key,
                    std::string_view value);

}  // namespace i18n
