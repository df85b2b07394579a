/*
 * Checks the in-memory INI reader and writer: answers to the shared tables, encoding detection,
 * damaged bytes and changes. Each test works on a document of its own, and no file is involved.
 * Tests of writing pass the document through SerializeIni and ParseIni before they ask, so the
 * answers come from the written bytes and not from what the document still held in memory.
 */
#include "i18n/ini_document.h"

#include <gtest/gtest.h>

#include "i18n/ini_cases.h"
#include "platform/ini_file.h"

namespace {

// The span only points into the string. A temporary passed here lives to the end of the full
// expression, long enough for a surrounding ParseIni call.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(IniDocument, AnswersLikeTheProfileFunctions) {
    // The needsCp1252 flag is not looked at, so those rows must decode as code page 1252 on
    // whatever machine runs the test.
    for (const ini_cases::ReadCase& c : ini_cases::ReadCases()) {
        const i18n::IniDocument doc = i18n::ParseIni(Bytes(c.file));
        EXPECT_EQ(i18n::IniReadString(doc, c.section, c.key, c.defaultValue, platform::kIniValueBufferChars),
                  c.expected)
            << c.label;
    }
}

TEST(IniDocument, ListsSectionKeysLikeTheProfileFunctions) {
    for (const ini_cases::KeysCase& c : ini_cases::KeysCases()) {
        EXPECT_EQ(i18n::IniSectionKeys(i18n::ParseIni(Bytes(c.file)), c.section), c.expected) << c.label;
    }
}

TEST(IniDocument, DetectsEncodingFromByteOrderMark) {
    EXPECT_EQ(i18n::ParseIni(Bytes(ini_cases::Utf16Le("[S]"))).encoding, i18n::IniEncoding::Utf16Le);
    EXPECT_EQ(i18n::ParseIni(Bytes(ini_cases::Utf16Be("[S]"))).encoding, i18n::IniEncoding::Utf16Be);
    EXPECT_EQ(i18n::ParseIni(Bytes("\xEF\xBB\xBF[S]")).encoding, i18n::IniEncoding::Utf8);
    EXPECT_EQ(i18n::ParseIni(Bytes("[S]")).encoding, i18n::IniEncoding::Ansi);
    // A lone 0xFF is ANSI "ÿ", not half a byte-order mark.
    const i18n::IniDocument odd = i18n::ParseIni(Bytes("k=\xFF"));
    EXPECT_EQ(odd.encoding, i18n::IniEncoding::Ansi);
}

TEST(IniDocument, HostileBytesNeverCrash) {
    // Odd UTF-16 length, NUL inside names and values, brackets only, invalid UTF-8 after a BOM.
    const std::vector<std::string> inputs = {
        std::string("\xFF\xFE[\0S\0]\0\n\0k", 11),
        std::string("[S]\nk\0x=v\0w\n", 12),
        "[",
        "]",
        "[]\n=\n==\n[",
        "\xEF\xBB\xBF[S]\nk=\xC3\x28\xF0\x28\x8C\n",
    };
    // The explicit lengths in the list keep NUL bytes that a plain literal would end at. The first
    // input has 11 bytes, nine after the mark, so its last k is half a UTF-16 unit.
    for (const std::string& in : inputs) {
        const i18n::IniDocument doc = i18n::ParseIni(Bytes(in));
        (void)i18n::IniReadString(doc, "S", "k", "d", platform::kIniValueBufferChars);
        (void)i18n::IniSectionKeys(doc, "S");
    }
    const i18n::IniDocument nul = i18n::ParseIni(Bytes(std::string("[S]\nk=v\0w\n", 10)));
    // The value holds v, NUL, w; reading ends at the NUL.
    EXPECT_EQ(i18n::IniReadString(nul, "S", "k", "d", platform::kIniValueBufferChars), "v");
}

TEST(IniDocument, WriteReplacesFirstEntryOrAppendsAndKeepsEncoding) {
    i18n::IniDocument doc = i18n::ParseIni(Bytes(ini_cases::Utf16Le("[S]\r\nk=1\r\nk=2\r\n;c\r\n")));
    // Both names differ in case from the file and still match. Only the first k changes; the
    // second keeps its 2.
    i18n::IniWriteString(doc, "s", "K", "neu");
    i18n::IniWriteString(doc, "S", "added", "<Größe>");
    // There is no section T yet, so the write must create it. The leading blanks are lost when the
    // value is read back, which gives y.
    i18n::IniWriteString(doc, "T", "x", "  y");
    const std::vector<std::uint8_t> bytes = i18n::SerializeIni(doc);
    const i18n::IniDocument again = i18n::ParseIni(bytes);
    EXPECT_EQ(again.encoding, i18n::IniEncoding::Utf16Le);
    constexpr std::size_t kBuf = platform::kIniValueBufferChars;
    EXPECT_EQ(i18n::IniReadString(again, "S", "k", "d", kBuf), "neu");
    EXPECT_EQ(i18n::IniReadString(again, "S", "added", "d", kBuf), "<Größe>");
    EXPECT_EQ(i18n::IniReadString(again, "T", "x", "d", kBuf), "y");
    // The second k is still listed after the replacement, the new key comes last, and the comment
    // line gives no name.
    EXPECT_EQ(i18n::IniSectionKeys(again, "S"), (std::vector<std::string>{"k", "k", "added"}));
}

TEST(IniDocument, AnsiWriteRoundTripsCodePage1252) {
    // This document was never parsed, so it is written in its initial encoding. The euro sign has
    // a byte in code page 1252 and survives; the check mark has none and becomes a question mark.
    i18n::IniDocument doc;
    i18n::IniWriteString(doc, "S", "k", "Größe € ✓");
    const std::vector<std::uint8_t> bytes = i18n::SerializeIni(doc);
    EXPECT_EQ(i18n::IniReadString(i18n::ParseIni(bytes), "S", "k", "d", platform::kIniValueBufferChars),
              "Größe € ?");
}

}  // namespace
