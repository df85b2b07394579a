// The shipped language files: complete, and every key reaches a text of the main window.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/form_main.h"
#include "i18n/ini_document.h"
#include "platform/fake/fake_platform.h"

namespace {

constexpr char kFolder[] = "C:\\Program Files\\Quillon\\";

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
    ASSERT_GE(de.size(), 2u);
    EXPECT_EQ(de.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(en.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Keys(de), Keys(en));
    const auto doc = i18n::ParseIni({reinterpret_cast<const std::uint8_t*>(en.data()), en.size()});
    const auto docDe = i18n::ParseIni({reinterpret_cast<const std::uint8_t*>(de.data()), de.size()});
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
        if (key.rfind("Str", 0) == 0) {
            continue;
        }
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

    form.SetLanguage("de");
    EXPECT_EQ(form.RzBmpButtonDrives->Caption(), "Festplatten");
    EXPECT_EQ(form.LabelVersion->Caption().substr(0, 8), "Version ");
    form.SetLanguage("en");
    EXPECT_EQ(form.RzBmpButtonDrives->Caption(), "Drives");
    EXPECT_EQ(form.LabelReport->Caption(), "Create HTML report");
    EXPECT_EQ(form.ElComboBoxCPUSide->Items()[1], "Core temperatures");
    EXPECT_EQ(form.Message(app::TMessage::ValueUnknown), "Unknown");
    EXPECT_EQ(form.Message(app::TMessage::MonitoringTaskFailedBefore), "The scheduled task for the drive ");
    form.SetLanguage("de");
    EXPECT_EQ(form.RzBmpButtonDrives->Caption(), "Festplatten");
    EXPECT_EQ(form.Message(app::TMessage::LifetimeCritical), "Kritisch");
}

}  // namespace
