/*
 * Builds tables of plain values: a row holds the bytes of an INI file, the question put to it and
 * the expected answer, so a test can loop over the rows and print the label where an answer
 * differs. Two helpers turn UTF-8 literals into UTF-16 files with a byte-order mark; rows without
 * a helper carry their bytes as written. The functions are inline and build a new vector on each
 * call, so several test programs can include them and no test can disturb the rows of another.
 */
#pragma once
// One table of INI files and questions with the answers of GetPrivateProfileStringW. The native
// tests ask the portable reader; the Wine tests ask both the system and the portable reader.
#include <cstdint>
#include <string>
#include <vector>

#include "core/text.h"

namespace ini_cases {

// The string is used as a byte container: "[S]" starts FF FE 5B 00, so the text has NUL bytes
// inside and must be passed on by size, not as a C string.
inline std::string Utf16Le(std::string_view utf8) {
    const std::vector<std::uint8_t> bytes = core::Utf8ToUtf16LeBytes(utf8, false);
    return std::string("\xFF\xFE", 2) + std::string(bytes.begin(), bytes.end());
}

// Swapping every pair also turns the mark FF FE into FE FF, so no second mark is needed. Testing i
// + 1 against the size leaves an odd last byte alone.
inline std::string Utf16Be(std::string_view utf8) {
    std::string le = Utf16Le(utf8);
    for (std::size_t i = 0; i + 1 < le.size(); i += 2) {
        std::swap(le[i], le[i + 1]);
    }
    return le;
}

struct ReadCase {
    const char* label;
    std::string file;  // raw bytes
    std::string section;
    std::string key;
    std::string defaultValue;
    std::string expected;
    // Set where the expected text holds only if the ANSI bytes are read as code page 1252, for
    // example 0x80 as the euro sign.
    bool needsCp1252 = false;  // ANSI bytes above 0x7F
};

inline std::vector<ReadCase> ReadCases() {
    // These lengths sit at the limit. Plain values are cut to 2047 characters, but both quoted
    // rows expect 2046: a quoted text of 2047 loses its last character although the same text
    // without quotes would fit.
    const std::string x2046(2046, 'x');
    const std::string x2047(2047, 'x');
    // No default appears as a value in its row's file, so an answer taken from the default can be
    // told from one that was read: "k=" gives an empty text, "flag" without an equals sign gives
    // d. The ANSI literal is split after \xDF because the hex escape would otherwise take the
    // following e as another digit.
    return {
        {"plain", "[FormMain]\r\nLabel_Caption=Hallo\r\n", "FormMain", "Label_Caption", "d", "Hallo"},
        {"names ignore case", "[formmain]\nLABEL_caption=x\n", "FORMMAIN", "Label_Caption", "d", "x"},
        {"blanks around line, name and value", "  [S]  \n \t key \t =   two  words\t \r\n", "S", "key", "d",
         "two  words"},
        {"query names are trimmed", "[S]\nkey=v\n", " S ", " key ", "d", "v"},
        {"double quotes removed", "[S]\nk=\"  quoted  \"\n", "S", "k", "d", "  quoted  "},
        {"single quotes removed", "[S]\nk='x'\n", "S", "k", "d", "x"},
        {"mismatched quotes kept", "[S]\nk=\"x'\n", "S", "k", "d", "\"x'"},
        {"lone quote kept", "[S]\nk=\"\n", "S", "k", "d", "\""},
        {"empty quotes give empty", "[S]\nk=\"\"\n", "S", "k", "d", ""},
        {"angle brackets are not the reader's business", "[S]\nk=< a >\n", "S", "k", "d", "< a >"},
        {"empty value is not the default", "[S]\nk=\n", "S", "k", "d", ""},
        {"line without equals has no value", "[S]\nflag\n", "S", "flag", "d", "d"},
        {"comment line is skipped", "[S]\n;k=1\nk=2\n", "S", "k", "d", "2"},
        {"first of duplicate keys wins", "[S]\nk=1\nk=2\n", "S", "k", "d", "1"},
        {"only the first section of a name is searched", "[S]\na=1\n[S]\nb=2\n", "S", "b", "d", "d"},
        {"lines before the first section are not in it", "k=1\n[S]\nk=2\n", "S", "k", "d", "2"},
        {"missing key gives default", "[S]\nk=1\n", "S", "other", "def", "def"},
        {"missing section gives default", "[S]\nk=1\n", "T", "k", "def", "def"},
        {"empty file gives default", "", "S", "k", "def", "def"},
        {"default loses trailing spaces", "[S]\n", "S", "k", "abc   ", "abc"},
        {"default loses its quotes", "[S]\n", "S", "k", "'d'", "d"},
        {"equals inside value", "[S]\nk=a=b\n", "S", "k", "d", "a=b"},
        {"tabs inside value kept", "[S]\nk=a\tb\n", "S", "k", "d", "a\tb"},
        {"carriage return alone ends a line", "[S]\ra=1\rb=2\r\n", "S", "b", "d", "2"},
        {"no-break space is not a blank", Utf16Le("[S]\r\nk=\u00A0v\u00A0\r\n"), "S", "k", "d",
         "\u00A0v\u00A0"},
        {"ideographic space is not a blank", Utf16Le("[S]\r\nk=\u3000v\u3000\r\n"), "S", "k", "d",
         "\u3000v\u3000"},
        {"code page 1252 marker", "[S]\nk=\x80\n", "S", "k", "d", "\u20AC", true},
        {"section header runs to the last bracket", "[A]B] x\nk=1\n", "A]B", "k", "d", "1"},
        {"header without bracket is an entry", "[S]\n[T\nk=1\n", "S", "k", "d", "1"},
        {"DOS end-of-file mark is a blank", "[S]\nk=v\x1a\n", "S", "k", "d", "v"},
        {"UTF-16 LE with BOM", Utf16Le("[FormMain]\r\nk=Größe ä € \xE2\x9C\x93\r\n"), "formmain", "K", "d",
         "Größe ä € \xE2\x9C\x93"},
        {"UTF-16 BE with BOM", Utf16Be("[S]\r\nk=Straße\r\n"), "S", "k", "d", "Straße"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF[S]\nk=Größe\n", "S", "k", "d", "Größe"},
        {"ANSI code page 1252",
         "[S]\nk=Gr\xF6\xDF"
         "e \x80 \x84x\x93\n",
         "S", "k", "d", "Größe € „x“", true},
        {"long value cut to 2047", "[S]\nk=" + std::string(3000, 'y') + "\n", "S", "k", "d",
         std::string(2047, 'y')},
        {"quoted value that just fits", "[S]\nk=\"" + x2046 + "\"\n", "S", "k", "d", x2046},
        {"quoted value one longer", "[S]\nk=\"" + x2047 + "\"\n", "S", "k", "d", x2046},
    };
}

// Order and repetitions in the expected list count, since tests compare whole vectors.
struct KeysCase {
    const char* label;
    std::string file;
    std::string section;
    std::vector<std::string> expected;
};

inline std::vector<KeysCase> KeysCases() {
    // In the first row the comment and the blank line give no name, flag counts without an equals
    // sign, and a appears twice. The question s finds [S], and the list stops at [T], so c is left
    // out.
    return {
        {"entries in file order",
         "[S]\n;c\na=1\nflag\n\nb = 2\na=3\n[T]\nc=1\n",
         "s",
         {"a", "flag", "b", "a"}},
        {"missing section", "[S]\na=1\n", "T", {}},
        {"UTF-16 names", Utf16Le("[FormMain]\r\nStr1=x\r\nStr2=y\r\n"), "FormMain", {"Str1", "Str2"}},
    };
}

}  // namespace ini_cases
