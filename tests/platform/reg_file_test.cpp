/*
 * Covers reading and writing of registry export text, and loading it into a fake registry. The
 * parser turns bytes into a list of keys with typed values, skipping bad lines with a warning but
 * refusing input without a header. Deletions are kept as marked entries, so it is the loader's
 * mode that decides whether they take effect. Writer tests feed their output back through the
 * parser and compare the results, so they check meaning rather than exact layout.
 */
#include "platform/reg_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/text.h"
#include "platform/capture/reg_file_loader.h"

namespace platform {
namespace {

using fake::FakeRegistry;

std::string Utf16File(std::string_view utf8) {
    const auto wide = core::Utf8ToUtf16LeBytes(utf8, false);
    // The byte order mark comes first, as in files saved by the registry editor. The size is
    // passed explicitly because UTF-16 text is full of zero bytes that would end a C string.
    return std::string("\xFF\xFE") + std::string(reinterpret_cast<const char*>(wide.data()), wide.size());
}

// Holds one value for each form the parser knows. Backslashes are doubled twice, once for C++ and
// once for the export format, and the Quote value hides "= hex:" inside its text to catch a parser
// that searches for it without minding quotes.
constexpr std::string_view kExport =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\r\n"
    "\"ProductName\"=\"Windows 10 Pro\"\r\n"
    "\"Path\"=\"C:\\\\Program Files\\\\\"\r\n"
    "\"Quote\"=\"say \\\"hi\\\" = hex:00\"\r\n"
    "@=\"default\"\r\n"
    "\"UBR\"=dword:00000d3c\r\n"
    "\"Blob\"=hex:01,02,ab,\\\r\n"
    "  ff\r\n"
    "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\r\n"
    "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
    "\"InstallTime\"=hex(b):00,80,3e,d5,de,b1,9d,01\r\n"
    "\"Odd\"=hex(100):05\r\n"
    "\"Empty\"=hex:\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Gone]\r\n"
    "\"x\"=-\r\n";

TEST(RegFile, ParsesEveryValueForm) {
    const auto file = ParseRegFile(Utf16File(kExport));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->keys.size(), 2u);
    const auto& key = file->keys[0];
    EXPECT_EQ(key.root, RegRoot::LocalMachine);
    EXPECT_EQ(key.path, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    ASSERT_EQ(key.values.size(), 11u);
    EXPECT_EQ(key.values[0].value, MakeString("Windows 10 Pro"));
    EXPECT_EQ(key.values[1].value, MakeString("C:\\Program Files\\"));
    EXPECT_EQ(key.values[2].value, MakeString("say \"hi\" = hex:00"));
    // The "@" line is the key's default value, which has an empty name.
    EXPECT_EQ(key.values[3].name, "");
    EXPECT_EQ(key.values[4].value, MakeDword(0xd3c));
    EXPECT_EQ(key.values[5].value, MakeBinary({1, 2, 0xab, 0xff}));
    // The bytes are UTF-16 text in low byte, high byte order: 25 00, 41 00, 25 00 is "%A%", then a
    // zero terminator.
    EXPECT_EQ(key.values[6].value, MakeString("%A%", RegType::ExpandString));
    EXPECT_EQ(key.values[7].value, MakeMultiString({"a", "b"}));
    // The eight bytes are little-endian, so the last one, 01, becomes the highest byte of the
    // number.
    EXPECT_EQ(key.values[8].value, MakeQword(0x019db1ded53e8000ULL));
    // A type number without a name is kept as it is, so the value is not lost.
    EXPECT_EQ(key.values[9].value.type, static_cast<RegType>(0x100));
    EXPECT_EQ(key.values[10].value, MakeBinary({}));
    // A "-" value stays in the list with its deleted flag set; dropping it here would leave the
    // loader nothing to apply.
    EXPECT_TRUE(file->keys[1].values[0].deleted);
}

TEST(RegFile, AnsiRegedit4AndHeaderCheck) {
    // The registry editor writes REGEDIT4 in the ANSI code page: 0xE4 is "ä", and bytes 0x80..0x9F
    // are printable there (euro sign, typographic quotes), not the C1 controls of Latin-1.
    const auto file = ParseRegFile("REGEDIT4\n\n[HKLM\\A]\n\"N\"=\"\xE4 \x80 \x93x\x94\"\n");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->keys[0].values[0].value, MakeString("\xC3\xA4 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"));
    EXPECT_FALSE(ParseRegFile("[HKLM\\A]\n\"N\"=\"x\"\n"));
    EXPECT_FALSE(ParseRegFile(""));
}

TEST(RegFile, SkippedLinesAndAMissingHeaderAreLogged) {
    std::vector<std::string> logged;
    core::log::AddSink([&](core::log::Level, std::string_view line) { logged.emplace_back(line); });
    ParseRegFile("REGEDIT4\n[HKLM\\B]\n\"ok\"=dword:1\n\"bad\"=hex:1g\n[HKEY_NOWHERE\\A]\n\"lost\"=\"x\"\n");
    ParseRegFile("[HKLM\\A]\n");
    // The sink captures the local vector by reference, so it has to be removed before the test
    // ends. Doing it before the comparison also keeps later log lines out of the list.
    core::log::Reset();
    EXPECT_EQ(logged,
              (std::vector<std::string>{
                  "warning: Reading a registry export, logical line 4: malformed value line; skipped",
                  "warning: Reading a registry export, logical line 5: key line with an unknown root or "
                  "without a closing bracket; skipped",
                  "warning: Reading a registry export: no header line; the file is not read",
              }));
}

TEST(RegFile, MalformedLinesAreSkipped) {
    // The faults are, in turn: an unknown root, nine digits in a dword, a non-hex digit, an
    // unclosed quote, a bad type number, an unclosed type, stray text and an unclosed key line.
    // Only key B and its "ok" value remain.
    const auto file = ParseRegFile(
        "REGEDIT4\n[HKEY_NOWHERE\\A]\n\"lost\"=\"x\"\n[HKLM\\B]\n\"bad\"=dword:123456789\n\"bad2\"=hex:1g\n"
        "\"bad3\"=\"open\n\"bad4\"=hex(zz):00\n\"bad5\"=hex(:00\nnoise\n\"ok\"=dword:1\n[HKLM\\C\n");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->keys.size(), 1u);
    ASSERT_EQ(file->keys[0].values.size(), 1u);
    EXPECT_EQ(file->keys[0].values[0].value, MakeDword(1));
}

struct JoinCase {
    const char* what;
    std::string body;  // after "REGEDIT4" and the key line
    // Expected names and values in file order; the count must match too, so an extra value also
    // fails.
    std::vector<std::pair<std::string, RegValue>> values;
};

TEST(RegFile, ContinuedHexListsAreJoined) {
    // A backslash at the end of a hex list pulls in the next line, whatever the line ending and
    // with blanks allowed after it. A blank line or the end of the file closes the list, and the
    // comma left hanging is accepted: "01," gives one byte. Lines of other kinds never join, so a
    // stray backslash cannot swallow the value below it.
    const JoinCase cases[] = {
        {"line feed, indented continuation",
         "\"B\"=hex:01,02,\\\n  03,04\n",
         {{"B", MakeBinary({1, 2, 3, 4})}}},
        {"CR LF and blanks after the backslash",
         "\"B\"=hex:01,\\  \r\n  02,\\\t\r\n  03\r\n\"C\"=dword:5\r\n",
         {{"B", MakeBinary({1, 2, 3})}, {"C", MakeDword(5)}}},
        {"carriage returns alone", "\"B\"=hex(7):61,00,\\\r  00,00,00,00\r", {{"B", MakeMultiString({"a"})}}},
        {"a blank line ends the list; the next value stands alone",
         "\"B\"=hex:01,\\\n\n\"C\"=dword:2\n",
         {{"B", MakeBinary({1})}, {"C", MakeDword(2)}}},
        {"a list continued to the end of the file", "\"B\"=hex:0a,\\", {{"B", MakeBinary({10})}}},
        {"the default value", "@=hex(2):41,00,\\\n  00,00\n", {{"", MakeString("A", RegType::ExpandString)}}},
        {"only hex lists continue: a dword with a backslash is dropped alone",
         "\"D\"=dword:1\\\n\"E\"=dword:2\n",
         {{"E", MakeDword(2)}}},
        {"a name that merely contains =hex does not continue",
         "\"x=hex:\"=\\\n\"E\"=dword:3\n",
         {{"E", MakeDword(3)}}},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = ParseRegFile("REGEDIT4\n[HKLM\\K]\n" + c.body);
        ASSERT_TRUE(file);
        ASSERT_EQ(file->keys.size(), 1u);
        const auto& values = file->keys[0].values;
        ASSERT_EQ(values.size(), c.values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i].name, c.values[i].first);
            EXPECT_EQ(values[i].value, c.values[i].second);
        }
    }
}

TEST(RegFile, ManyContinuationLinesMakeOneValue) {
    // Large enough that copying the joined text again for each line, or scanning the
    // 1000-character name each time, would make the test noticeably slow.
    constexpr std::size_t kLines = 20000;
    std::string text = "REGEDIT4\r\n[HKLM\\K]\r\n\"" + std::string(1000, 'n') + "\"=hex:00,\\\r\n";
    std::vector<std::uint8_t> expected = {0};
    for (std::size_t i = 1; i <= kLines; ++i) {
        // The last line has neither comma nor backslash, which ends the list. With the leading 00
        // the value holds 20001 bytes.
        text += "  " + std::string(i % 2 ? "ab" : "cd") + (i < kLines ? ",\\\r\n" : "\r\n");
        expected.push_back(i % 2 ? 0xab : 0xcd);
    }
    const auto file = ParseRegFile(text);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->keys.at(0).values.size(), 1u);
    EXPECT_EQ(file->keys[0].values[0].value, MakeBinary(expected));
}

TEST(RegFile, LoaderAppliesOrIgnoresDeletions) {
    constexpr std::string_view text =
        "REGEDIT4\n[HKLM\\A\\B]\n\"v\"=\"1\"\n\"w\"=\"2\"\n[HKLM\\A\\B]\n\"w\"=-\n[-HKLM\\A\\C]\n";
    for (const auto mode : {capture::RegDeletions::Apply, capture::RegDeletions::Ignore}) {
        FakeRegistry reg;
        // D gives the deleted key a child, so applying the deletion has to remove a whole subtree.
        reg.CreateKey(RegRoot::LocalMachine, "A\\C\\D");
        ASSERT_TRUE(capture::LoadRegFileBytes(reg, text, mode));
        const bool applied = mode == capture::RegDeletions::Apply;
        EXPECT_EQ(ReadString(reg, RegRoot::LocalMachine, "A\\B", "v"), "1");
        // "w" is written first and deleted by the second block of the same key, so entries must be
        // applied in file order. "v" survives in both modes.
        EXPECT_EQ(ValueExists(reg, RegRoot::LocalMachine, "A\\B", "w"), !applied);
        EXPECT_EQ(reg.KeyExists(RegRoot::LocalMachine, "A\\C"), !applied);
    }
}

TEST(RegFile, WriterDropsNamesItCannotWrite) {
    RegFile file;
    // A line break inside a name would split its line, and the rest would be read as something
    // else. A bad key path drops the key with all its values; a bad value name drops only that
    // value.
    file.keys.push_back({RegRoot::LocalMachine, "A\nB", false, {{"x", false, MakeDword(1)}}});
    file.keys.push_back({RegRoot::LocalMachine,
                         "C",
                         false,
                         {{"bad\rname", false, MakeDword(1)}, {"ok", false, MakeDword(2)}}});
    const auto back = ParseRegFile(WriteRegFile(file));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->keys.size(), 1u);
    ASSERT_EQ(back->keys[0].values.size(), 1u);
    EXPECT_EQ(back->keys[0].values[0].name, "ok");
}

TEST(RegFile, WriterRoundTripsEveryType) {
    RegFile file;
    RegFileKey key;
    key.root = RegRoot::Users;
    key.path = "S-1-5-21\\Software\\X";
    // The backslash and the quotes must be escaped on writing and restored on reading, and the two
    // UTF-8 bytes of the umlaut must survive the trip through UTF-16.
    key.values = {{"Plain", false, MakeString("C:\\\"q\" \xC3\xA4")},
                  {"", false, MakeString("default")},
                  {"Lines", false, MakeString("a\r\nb")},  // line breaks force the hex form
                  {"NoNul", false, RegValue{RegType::String, {0x41, 0}}},
                  {"D", false, MakeDword(0xFFFFFFFF)},
                  {"Q", false, MakeQword(42)},
                  {"Long", false, MakeBinary(std::vector<std::uint8_t>(300, 0x5A))},
                  {"M", false, MakeMultiString({"x", "y"})},
                  {"Gen", false, RegValue{static_cast<RegType>(0x20), {1, 2}}}};
    file.keys.push_back(key);
    const std::string bytes = WriteRegFile(file);
    // The output must start with the UTF-16 little-endian mark, by which a reader can tell the
    // encoding.
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const auto back = ParseRegFile(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->keys.size(), 1u);
    EXPECT_EQ(back->keys[0].root, RegRoot::Users);
    EXPECT_EQ(back->keys[0].path, key.path);
    ASSERT_EQ(back->keys[0].values.size(), key.values.size());
    for (std::size_t i = 0; i < key.values.size(); ++i) {
        EXPECT_EQ(back->keys[0].values[i].name, key.values[i].name) << i;
        // Compares type and raw bytes, so a string that came back with the right text but another
        // type or terminator still fails.
        EXPECT_EQ(back->keys[0].values[i].value, key.values[i].value) << key.values[i].name;
    }
}

}  // namespace
}  // namespace platform
