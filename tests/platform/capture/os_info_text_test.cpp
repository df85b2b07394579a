// os.txt: every key the writer emits is read back by the same table, and hostile lines are ignored.
#include "platform/capture/os_info_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace platform::capture {
namespace {

using namespace std::string_literals;

// A machine whose every operating-system answer differs from the fake's defaults.
void FillUnusualMachine(fake::FakePlatform& m) {
    // The service pack's major and minor numbers are 1 and 2, so exchanging them would show.
    m.os.version = OsVersionRecord{6, 3, 9600, 2, "Service Pack 1", 1, 2, 0x110, 3};
    m.os.productInfo = 7;
    m.os.systemInfo.processorArchitecture = 12;
    m.os.systemInfo.numberOfProcessors = 64;
    // One metric is negative, since metrics are signed, unlike most numbers in this text.
    m.os.metrics = {{kSmTabletPc, 1}, {kSmMediaCenter, -2}, {kSmStarter, 3}, {kSmServerR2, 4}};
    // The sum is 4026541440, above the largest signed 32-bit number, so the build has to be
    // written and read as unsigned with its top bits intact.
    m.os.ntVersion = NtVersionNumbers{6, 3, 0xF0000000u | 9600u};
    m.os.systemDirectory = "D:\\WIN\\system32";
    m.environment.windowsDirectory = "D:\\WIN";
    // The paths match the Windows and system directories set above; changing a directory means
    // changing its path here. 65535 is the largest part a file version can hold.
    m.versions.fileVersions = {{"D:\\WIN\\kernel32.dll", {6, 3, 9600, 1}},
                               {"D:\\WIN\\system32\\kernel32.dll", {6, 3, 9600, 65535}}};
    m.environment.userName = "Jörg";
    // The '=' inside the value checks that a line is split at its first '=' only.
    m.environment.computerName = "SRV=1";
    // Filed under the fake's own process id, which is the entry the test looks up after loading.
    m.environment.processSessions[m.environment.processId] = 2;
    m.os.processUserSid = "S-1-5-18";
    m.os.langId = 0x0409;
    m.os.codeIntegrity = 0x2001;
    // Line feed, backslash and carriage return would each damage a line-based text if written raw,
    // so this comment passes only when all three are escaped and restored.
    m.os.serverInfo = ServerInfo{"line one\nline\\two\r", 0x8003, 5, 6};
    m.os.knownFolders = {{KnownFolder::ProgramFilesX64, "D:\\Programs"},
                         {KnownFolder::ProgramFilesX86, "D:\\Programs (x86)"}};
    // The first entry begins with '=' and the last has an empty value; both have to survive, and
    // in this order.
    m.os.environment = {"=C:=C:\\", "PATH=D:\\WIN", "EMPTY="};
    m.files.specialFolders = {{5, "D:\\Users\\j\\Documents"}, {26, "D:\\Users\\j\\AppData\\Roaming"}};
}

// Asks for special folders 5, 26 and 40. FillUnusualMachine sets only the first two, so 40 covers
// a folder without an answer. The sorted map gives the dates a fixed order, which lets two texts
// be compared as a whole.
std::string Format(const fake::FakePlatform& m, const std::map<std::string, double>& dates) {
    return FormatOsInfo(m.os, m.environment, &m.files, &m.versions, {5, 26, 40}, dates);
}

// FakePlatform cannot move (its dispatcher cannot), hence on the heap.
std::unique_ptr<fake::FakePlatform> Loaded(std::string_view text) {
    // Clearing comes before applying, so an ignored line leaves an empty answer and not a default
    // that could pass for a parsed value.
    auto m = std::make_unique<fake::FakePlatform>();
    ClearOsAnswers(*m);
    ApplyOsInfoText(*m, text);
    return m;
}

TEST(OsInfoText, EveryKeyOfTheTableIsWrittenAndReadBack) {
    fake::FakePlatform original;
    FillUnusualMachine(original);
    // 1.0 / 3 has no short decimal form, so it comes back equal only if enough digits are written.
    const std::map<std::string, double> dates = {
        {"Microsoft.Update.AutoUpdate|Results.LastSearchSuccessDate", 45391.25}, {"P|Q", 1.0 / 3}};
    const std::string text = Format(original, dates);
    // The line feed put before both text and key ties the match to the start of a line, the first
    // line included. Otherwise a key could be found inside a value.
    for (const std::string_view key : OsInfoTextKeys()) {
        EXPECT_NE(("\n" + text).find("\n" + std::string(key)), std::string::npos) << key << " not written";
    }

    const auto loaded = Loaded(text);
    // Copied into the map type that Format takes and that the equality check below compares.
    std::map<std::string, double> loadedDates(loaded->automation.dates.begin(),
                                              loaded->automation.dates.end());
    // Formatting the loaded machine again compares all written answers at once, but it cannot see
    // a mistake made alike in writing and reading; the checks of single fields cover that.
    EXPECT_EQ(Format(*loaded, loadedDates), text);
    EXPECT_EQ(loadedDates, dates);  // exactly, not rounded
    // Spot checks against the fields themselves, so a key swapped on both sides shows.
    EXPECT_EQ(loaded->os.version.csd, "Service Pack 1");
    EXPECT_EQ(loaded->os.version.servicePackMinor, 2);
    EXPECT_EQ(loaded->os.version.productType, 3);
    EXPECT_EQ(loaded->os.SystemMetric(kSmMediaCenter), -2);
    EXPECT_EQ(loaded->os.NtVersion()->build, 0xF0000000u | 9600u);
    EXPECT_EQ(loaded->os.LocalServerInfo()->comment, "line one\nline\\two\r");
    EXPECT_EQ(loaded->os.LocalServerInfo()->users, 5u);
    EXPECT_EQ(loaded->environment.ComputerName(), "SRV=1");
    EXPECT_EQ(loaded->environment.ProcessSessionId(loaded->environment.processId), 2u);
    EXPECT_EQ(loaded->versions.FileVersionOf("D:\\WIN\\system32\\kernel32.dll"),
              (FileVersion{6, 3, 9600, 65535}));
    EXPECT_EQ(loaded->os.KnownFolderPath(KnownFolder::ProgramFilesX64), "D:\\Programs");
    EXPECT_EQ(loaded->os.EnvironmentStrings(), original.os.environment);
    EXPECT_EQ(loaded->files.SpecialFolder(26), "D:\\Users\\j\\AppData\\Roaming");
}

// An absent answer must not come back as zero or as an empty record, which would look like a
// successful call.
TEST(OsInfoText, MissingAnswersStayMissing) {
    fake::FakePlatform original;
    original.os.productInfo.reset();
    original.os.ntVersion.reset();
    original.os.codeIntegrity.reset();
    const auto loaded = Loaded(Format(original, {}));
    EXPECT_EQ(loaded->os.productInfo, std::nullopt);
    EXPECT_EQ(loaded->os.ntVersion, std::nullopt);
    EXPECT_EQ(loaded->os.serverInfo, std::nullopt);
    EXPECT_EQ(loaded->os.codeIntegrity, std::nullopt);
    EXPECT_TRUE(loaded->os.knownFolders.empty());
    // Format asked for folder 40 and got nothing, and loading does not turn that into an empty
    // path.
    EXPECT_EQ(loaded->files.SpecialFolder(40), std::nullopt);
}

// File paths and date names become part of a key. With "C:\A=B\kernel32.dll" the split at the
// first '=' would leave the key "fileVersion.C:\A", and a line break would cut the line in two.
// Such entries are dropped whole, while the same directories are kept as values.
TEST(OsInfoText, KeysTheFormatCannotHoldAreLeftOut) {
    fake::FakePlatform m;
    m.environment.windowsDirectory = "C:\\A=B";  // '=' would end the key early
    m.versions.fileVersions = {{"C:\\A=B\\kernel32.dll", {1, 2, 3, 4}}};
    m.os.systemDirectory = "C:\\line\nbreak";
    m.versions.fileVersions["C:\\line\nbreak\\kernel32.dll"] = {1, 2, 3, 4};
    const std::string text = Format(m, {{"P|A=B", 1.0}});
    EXPECT_EQ(text.find("fileVersion."), std::string::npos);
    EXPECT_EQ(text.find("automation."), std::string::npos);
    const auto loaded = Loaded(text);
    EXPECT_EQ(loaded->environment.WindowsDirectory(), "C:\\A=B");  // values are escaped, keys are not
    EXPECT_EQ(loaded->os.SystemDirectory(), "C:\\line\nbreak");
}

// A text to load and the check to run on the resulting machine; what names the case in a failure
// message.
struct MalformedCase {
    const char* what;
    std::string text;
    std::function<void(const fake::FakePlatform&)> check;
};

TEST(OsInfoText, MalformedLinesAreIgnored) {
    // Most cases expect the cleared value to remain. The product information is different: "none"
    // after 48 does not get ignored but removes the 48, so the later line wins.
    const MalformedCase cases[] = {
        {"no '=' and an empty key", "version.major\n=10\nversion.minor=3\n",
         [](const fake::FakePlatform& m) {
             EXPECT_EQ(m.os.version.major, 0u);
             // The good line after two bad ones is still read, so a bad line does not end the
             // parsing.
             EXPECT_EQ(m.os.version.minor, 3u);
         }},
        {"numbers with junk, sign, blanks or out of the field's range",
         "version.major=10x\nversion.minor=-1\nversion.build= 5\nversion.productType=256\n"
         "version.suiteMask=65536\nlangId=99999999999999999999\nsystem.processors=0x10\n",
         [](const fake::FakePlatform& m) {
             // A number must fit as a whole or it is dropped, not cut short or clamped: 10x does
             // not become 10, 256 does not become 255 in an 8-bit field, and twenty nines exceed
             // even 64 bits.
             EXPECT_EQ(m.os.version.major, 0u);
             EXPECT_EQ(m.os.version.minor, 0u);
             EXPECT_EQ(m.os.version.build, 0u);
             EXPECT_EQ(m.os.version.productType, 0);
             EXPECT_EQ(m.os.version.suiteMask, 0);
             EXPECT_EQ(m.os.langId, 0);
             EXPECT_EQ(m.os.systemInfo.numberOfProcessors, 0u);
         }},
        {"the largest values of each field are kept",
         "version.productType=255\nversion.build=4294967295\nmetric.86=-2147483648\n",
         [](const fake::FakePlatform& m) {
             // The limits themselves are accepted: 255 for 8 bits, 4294967295 for 32 bits
             // unsigned, and the lowest signed int for a metric.
             EXPECT_EQ(m.os.version.productType, 255);
             EXPECT_EQ(m.os.version.build, 4294967295u);
             EXPECT_EQ(m.os.SystemMetric(86), std::numeric_limits<int>::min());
         }},
        {"a product information that is not a number means the call failed",
         "productInfo=48\nproductInfo=none\n",
         [](const fake::FakePlatform& m) { EXPECT_EQ(m.os.productInfo, std::nullopt); }},
        {"family keys without or with a bad item",
         "metric.=1\nmetric.x=1\nspecialFolder.=C:\\\nspecialFolder.-=D\n",
         [](const fake::FakePlatform& m) {
             // The part after the dot must be a number. An empty one, "x" or "-" adds no entry,
             // not even under 0.
             EXPECT_TRUE(m.os.metrics.empty());
             EXPECT_TRUE(m.files.specialFolders.empty());
         }},
        {"file versions need four 16-bit numbers",
         "fileVersion.C:\\a.dll=1.2.3\nfileVersion.C:\\b.dll=1.2.3.65536\nfileVersion.C:\\c.dll=1.2.3.4.5\n"
         "fileVersion.C:\\d.dll=1..3.4\nfileVersion.C:\\e.dll=1.2.3.4\n",
         [](const fake::FakePlatform& m) {
             // The count shows that the four malformed versions left nothing behind. The lookup
             // then uses capitals for a path stored in small letters, so it has to ignore case.
             ASSERT_EQ(m.versions.fileVersions.size(), 1u);
             EXPECT_EQ(m.versions.FileVersionOf("C:\\E.DLL"), (FileVersion{1, 2, 3, 4}));
         }},
        {"automation dates must be numbers and nothing else",
         "automation.P|A=45391.25abc\nautomation.P|B=\n"
         "automation.P|C=1e999\nautomation.P|D=-0.5\n",
         [](const fake::FakePlatform& m) {
             // Asserted first because at() throws when the entry is missing. Trailing letters, an
             // empty value and 1e999, which is too large for a double, are dropped, while a
             // negative date is kept.
             ASSERT_EQ(m.automation.dates.size(), 1u);
             EXPECT_EQ(m.automation.dates.at("P|D"), -0.5);
         }},
        {"escapes, a lone trailing backslash and CR LF line ends",
         "systemDirectory=C:\\\\W\\nX\\\r\nuserName=a\\qb\r\ncomputerName=\\\r\n",
         [](const fake::FakePlatform& m) {
             // The carriage return of the line end goes first. Then the doubled backslash becomes
             // one, the escaped n becomes a line feed, and the last backslash, with nothing after
             // it, stands for itself.
             EXPECT_EQ(m.os.systemDirectory, "C:\\W\nX\\");
             // An unknown escape loses its backslash and keeps the letter: a\qb gives aqb.
             EXPECT_EQ(m.environment.userName, "aqb");
             EXPECT_EQ(m.environment.computerName, "\\");
         }},
        {"unknown keys and keys differing in case", "Version.Major=7\nversion.major.x=7\nnothing=1\n",
         [](const fake::FakePlatform& m) { EXPECT_EQ(m.os.version.major, 0u); }},
        {"binary bytes and NULs", "userName=a\0b\nversion.major=\xff\xfe\n\0=1\n"s,
         [](const fake::FakePlatform& m) {
             // The explicit length 3 is needed, since a plain literal would end at the NUL. The
             // case's text carries the s suffix for the same reason.
             EXPECT_EQ(m.environment.userName, std::string("a\0b", 3));
             EXPECT_EQ(m.os.version.major, 0u);
         }},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The loaded machine is a temporary that lives until the check returns, so a check must
        // not keep a reference to it.
        c.check(*Loaded(c.text));
    }
}

}  // namespace
}  // namespace platform::capture
