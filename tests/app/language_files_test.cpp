// The shipped language files: complete, and every key reaches a text of the main window.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/form_main.h"
#include "i18n/ini_document.h"
#include "platform/capture/captured_machine.h"
#include "platform/fake/fake_platform.h"

namespace {

constexpr char kFolder[] = "C:\\Program Files\\Quillon\\";

// Binary mode hands over the bytes as they lie on disk, byte order mark included. A file that
// cannot be opened gives an empty string, not an error, so the callers have to check for content.
std::string ReadShipped(const std::string& name) {
    std::ifstream in(std::string(QUILLON_TEST_DATA) + "/../lang/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Keys(const std::string& bytes) {
    return i18n::IniSectionKeys(
        i18n::ParseIni({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}), "FormMain");
}

TEST(LanguageFiles, BothAreUtf16AndHoldAllMessagesAndTheSameKeys) {
    const std::string de = ReadShipped("de.ini");
    const std::string en = ReadShipped("en.ini");
    // Two missing files would also have equal key lists, both empty, so the test stops here before
    // it compares them.
    ASSERT_GE(de.size(), 2u);
    EXPECT_EQ(de.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(en.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Keys(de), Keys(en));
    const auto doc = i18n::ParseIni({reinterpret_cast<const std::uint8_t*>(en.data()), en.size()});
    const auto docDe = i18n::ParseIni({reinterpret_cast<const std::uint8_t*>(de.data()), de.size()});
    // The messages are numbered from 1 to 75 without gaps. With an empty default, a missing key
    // and a key without text fail alike, and the key is printed.
    for (int i = 1; i <= 75; ++i) {
        const std::string key = "Str" + std::to_string(i);
        EXPECT_FALSE(i18n::IniReadString(doc, "FormMain", key, "", 2048).empty()) << key;
        EXPECT_FALSE(i18n::IniReadString(docDe, "FormMain", key, "", 2048).empty()) << key;
    }
}

TEST(LanguageFiles, EveryControlKeyTranslatesATextOfTheWindowAndEnglishChangesThem) {
    platform::fake::FakePlatform fake;
    fake.modules.programFolder = kFolder;
    fake.files.AddFile(std::string(kFolder) + "de.ini", ReadShipped("de.ini"));
    fake.files.AddFile(std::string(kFolder) + "en.ini", ReadShipped("en.ini"));
    platform::Platform p = fake.Get();
    fake.os.langId = 0x0407;  // German system
    app::TFormMain form(p, {});

    // Every non-message key names a component and a text it has.
    for (const std::string& key : Keys(ReadShipped("en.ini"))) {
        // The numbered messages belong to no component; the test above covers them.
        if (key.rfind("Str", 0) == 0) {
            continue;
        }
        // The first underscore splits the key. One like Combo_Items[1] gives the component Combo
        // and the property Items[1], from which the bracket is cut below, so the list must exist
        // but the index is not looked up here.
        const std::size_t underscore = key.find('_');
        ASSERT_NE(underscore, std::string::npos) << key;
        core::TComponent* c = form.FindComponent(key.substr(0, underscore));
        ASSERT_NE(c, nullptr) << key;
        std::string prop = key.substr(underscore + 1);
        if (const std::size_t bracket = prop.find('['); bracket != std::string::npos) {
            EXPECT_TRUE(c->GetStringsProperty(prop.substr(0, bracket)).has_value()) << key;
        } else {
            EXPECT_TRUE(c->GetStringProperty(prop).has_value()) << key;
        }
    }

    // German, English, then German again: the last step shows that a switch also replaces texts an
    // earlier switch has set, not just those the form was built with.
    form.SetLanguage("de");
    EXPECT_EQ(form.RzBmpButtonDrives->Caption(), "Festplatten");
    EXPECT_EQ(form.LabelVersion->Caption().substr(0, 8), "Version ");
    form.SetLanguage("en");
    EXPECT_EQ(form.RzBmpButtonDrives->Caption(), "Drives");
    EXPECT_EQ(form.LabelReport->Caption(), "Create HTML report");
    EXPECT_EQ(form.ElComboBoxCPUSide->Items()[1], "Core temperatures");
    EXPECT_EQ(form.Message(app::TMessage::ValueUnknown), "Unknown");
    // The blank at the end belongs to the message and has to survive reading the file.
    EXPECT_EQ(form.Message(app::TMessage::MonitoringTaskFailedBefore), "The scheduled task for the drive ");
    form.SetLanguage("de");
    EXPECT_EQ(form.RzBmpButtonDrives->Caption(), "Festplatten");
    EXPECT_EQ(form.Message(app::TMessage::LifetimeCritical), "Kritisch");
}

}  // namespace

// The report's own section holds only texts no control carries: whatever a page already shows
// (the Drives page's titles, heading, legend and verdict words) is read from the page.
TEST(LanguageFiles, TheReportSectionRepeatsNoCaptionOfTheWindow) {
    platform::fake::FakePlatform fake;
    platform::Platform p = fake.Get();
    app::TFormMain form(p, {});
    for (const char* name : {"en.ini", "de.ini"}) {
        const std::string bytes = ReadShipped(name);
        const auto doc = i18n::ParseIni({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        const std::vector<std::string> keys = i18n::IniSectionKeys(doc, "Report");
        // A missing section would leave the loop below with nothing to check, and the test would
        // pass.
        EXPECT_FALSE(keys.empty()) << name;
        for (const std::string& key : keys) {
            EXPECT_EQ(form.FindComponent(key), nullptr) << name << ": " << key << " is a control's caption";
        }
    }
}

TEST(LanguageFiles, TheEnglishReportUsesTheDrivesPageWords) {
    platform::fake::FakePlatform fake;
    const std::string machine = std::string(QUILLON_TEST_DATA) + "/machines/two-drives";
    ASSERT_TRUE(platform::capture::LoadCapturedMachine(fake, machine));
    // Set after the capture is loaded, so nothing it brings along can replace the folder, the
    // files or the clock of this test.
    fake.modules.programFolder = kFolder;
    fake.files.AddFile(std::string(kFolder) + "de.ini", ReadShipped("de.ini"));
    fake.files.AddFile(std::string(kFolder) + "en.ini", ReadShipped("en.ini"));
    fake.files.specialFolders[app::kCsidlAppData] = "C:\\Users\\Ann\\AppData\\Roaming";
    // The report's file name below is made from this time: 14:05:09 on 7 March 2025 becomes
    // 2025-03-07 14-05-09.
    fake.clock.localNow = *core::EncodeDateTime({2025, 3, 7, 14, 5, 9, 0});
    platform::Platform p = fake.Get();
    app::TFormMain form(p, {});
    form.AppDataDir = "C:\\Users\\Ann\\AppData\\Roaming\\Brevant Software\\Quillon\\";
    form.SetLanguage("en");
    form.LabelReportClick(*form.LabelReport);
    const std::optional<std::string> html =
        fake.files.ReadFile(form.AppDataDir + "Reports\\System Report 2025-03-07 14-05-09.html");
    ASSERT_TRUE(html.has_value());
    // With the angle brackets a text counts only when it fills an element, not as part of a longer
    // sentence.
    for (const char* text : {">Serial number<", ">Power-on hours<", ">Storage usage<", ">Data written<"}) {
        EXPECT_NE(html->find(text), std::string::npos) << text;
    }
    EXPECT_NE(html->find(form.AdvSmoothCapacityBarDrivesUsage->TotalDescription()), std::string::npos);
    // Pins the text looked up above, because a search for an empty string would succeed in any
    // page.
    EXPECT_EQ(form.AdvSmoothCapacityBarDrivesUsage->TotalDescription(), "Total");
    // Which verdict appears depends on the captured drives, so one of the three English ones is
    // enough.
    const bool verdictOfThePage = html->find("Drive health: Good") != std::string::npos ||
                                  html->find("Drive health: Caution") != std::string::npos ||
                                  html->find("Drive health: Bad") != std::string::npos;
    EXPECT_TRUE(verdictOfThePage) << "the verdict words of the Drives page";
    for (const char* german : {"Seriennummer", "Speicherauslastung", "Gesamt", "Vorsicht"}) {
        EXPECT_EQ(html->find(german), std::string::npos) << german;
    }
}
