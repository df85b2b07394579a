/*
 * Runs the window's language handling against small language files on a fake machine and checks
 * what reaches the controls, the messages, the crash reporter's texts and the registry. The
 * fixture writes a full English file, a German one with few captions and a French one with almost
 * nothing, so that gaps and fallbacks can be seen. SetLanguage does the applying; the menu and the
 * choice at start only decide which code it gets. The last test checks the version text by itself.
 */
#include <gtest/gtest.h>

#include "app/form_main.h"
#include "app/version_label.h"
#include "i18n/ini_cases.h"
#include "platform/fake/fake_platform.h"
#include "ui/recording_form_host.h"

namespace {

// Ends in a backslash because file names are appended to it directly.
constexpr char kFolder[] = "C:\\Program Files\\Quillon\\";

class FixedVersions : public platform::IFileVersions {
  public:
    std::optional<platform::FileVersion> FileVersionOf(std::string_view path) const override {
        return path.empty() ? std::optional<platform::FileVersion>(platform::FileVersion{2, 1, 0, 3})
                            : std::nullopt;
    }
};

// Both ends are included: Messages("Message", 1, 2) gives the lines "Str1=Message 1" and
// "Str2=Message 2".
std::string Messages(const std::string& word, int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) {
        s += "Str" + std::to_string(i) + "=" + word + " " + std::to_string(i) + "\r\n";
    }
    return s;
}

class FormMainLanguage : public ::testing::Test {
  protected:
    FormMainLanguage() {
        fake.modules.programFolder = kFolder;
        fake.os.langId = 0x0409;
        AddLanguage(
            "de.ini",
            "RzBmpButtonDrives_Caption=Festplatten\r\nElComboBoxCPUMain_Items[0]=Gesamtauslastung\r\n" +
                Messages("Meldung", 1, 75) + "Str14=Version\r\n");
        // Two of these keys must have no effect: the window keeps its own caption, and the version
        // label is composed from message 14 and the version number. The angle brackets around the
        // wait text protect its outer blanks and are removed when it is applied.
        AddLanguage("en.ini",
                    "FormMain_Caption=Translated\r\nRzBmpButtonDrives_Caption=Drives\r\n"
                    "RzBmpButtonCPU_Caption=Processor\r\nLabelVersion_Caption=Nope\r\n"
                    "RzPanelWait_Caption=< Please wait... >\r\nElComboBoxCPUMain_Items[0]=Total load\r\n"
                    "ElComboBoxCPUMain_Items[1]=Temperature\r\nAdvMetroTaskDialogOKCancel_CustomButtons[1]="
                    "Cancel\r\n" +
                        Messages("Message", 1, 75));
        // French knows only one caption and one message.
        AddLanguage("fr.ini", "RzBmpButtonDrives_Caption=Disques\r\nStr2=Message deux\r\n");
        fake.files.CreateDirectories(std::string(kFolder) + "old.ini");  // a folder, not a language
        platform = fake.Get();
        // Must happen before the window is built, as must the files and the system language above.
        platform.versions = &versions;
        form = std::make_unique<app::TFormMain>(platform, std::vector<std::string>{});
        form->SetHost(&host);
    }
    void AddLanguage(const std::string& name, const std::string& body) {
        // Written as UTF-16 with the section header in front, so a test passes only the key lines.
        fake.files.AddFile(std::string(kFolder) + name, ini_cases::Utf16Le("[FormMain]\r\n" + body));
    }
    // Reads the value that SetLanguage writes and ChooseStartLanguage looks at first.
    std::optional<std::string> StoredLanguage() const {
        return platform::ReadString(fake.registry, platform::RegRoot::CurrentUser, app::kProgramKey,
                                    "Language");
    }

    platform::fake::FakePlatform fake;
    platform::Platform platform;
    FixedVersions versions;
    ui::RecordingFormHost host;
    std::unique_ptr<app::TFormMain> form;
};

TEST_F(FormMainLanguage, AppliesFileToControlsMessagesLabelsAndRegistry) {
    // The code may come in capitals: the label shows "EN" while the registry gets "en".
    form->SetLanguage("EN");
    EXPECT_EQ(form->RzBmpButtonDrives->Caption(), "Drives");
    EXPECT_EQ(form->RzBmpButtonCPU->Caption(), "Processor");
    EXPECT_EQ(form->RzPanelWait->Caption(), " Please wait... ");
    EXPECT_EQ(form->ElComboBoxCPUMain->Items(), (std::vector<std::string>{"Total load", "Temperature"}));
    // The file translates only button 1, so button 0 keeps its "OK".
    EXPECT_EQ(form->AdvMetroTaskDialogOKCancel->CustomButtons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(form->Caption(), "Quillon");
    EXPECT_EQ(form->LabelLanguage->Caption(), "EN");
    EXPECT_EQ(form->LangStrings[1], "Message 1");
    EXPECT_EQ(form->LangStrings[75], "Message 75");
    EXPECT_EQ(form->LabelVersion->Caption(), "Message 14 2.103");
    // The crash reporter's ten texts are messages 1 to 10, moved down by one: index 9 holds
    // message 10.
    EXPECT_EQ(form->CrashReporterTexts[0], "Message 1");
    EXPECT_EQ(form->CrashReporterTexts[9], "Message 10");
    EXPECT_EQ(StoredLanguage(), "en");
    EXPECT_TRUE(host.messageBoxes.empty());
}

// A language is laid over what is already there. The French file has one caption and one message,
// so everything else stays English and is not reset or emptied.
TEST_F(FormMainLanguage, KeysMissingFromSecondLanguageKeepFirstLanguageTexts) {
    form->SetLanguage("en");
    form->SetLanguage("fr");
    EXPECT_EQ(form->RzBmpButtonDrives->Caption(), "Disques");
    EXPECT_EQ(form->RzBmpButtonCPU->Caption(), "Processor");
    EXPECT_EQ(form->LangStrings[2], "Message deux");
    EXPECT_EQ(form->LangStrings[3], "Message 3");
    EXPECT_EQ(form->LabelLanguage->Caption(), "FR");
    EXPECT_EQ(StoredLanguage(), "fr");
}

// Translating replaces the items of a combo box, which could lose the selection. Index 1 has to
// survive two switches, even though the German file translates only item 0.
TEST_F(FormMainLanguage, SelectionsSurviveSwitch) {
    form->ElComboBoxCPUMain->SetItemIndex(1);
    form->ElComboBoxCPUSide->SetItemIndex(1);
    form->SetLanguage("en");
    form->SetLanguage("de");
    EXPECT_EQ(form->ElComboBoxCPUMain->ItemIndex(), 1);
    EXPECT_EQ(form->ElComboBoxCPUSide->ItemIndex(), 1);
    EXPECT_EQ(form->ElComboBoxCPUMain->Items()[0], "Gesamtauslastung");
}

TEST_F(FormMainLanguage, UnknownCodeFallsBackToEnglish) {
    form->SetLanguage("xy");
    EXPECT_EQ(form->LabelLanguage->Caption(), "EN");
    EXPECT_EQ(form->RzBmpButtonDrives->Caption(), "Drives");
    // The language actually applied is stored, not the unknown code that was asked for.
    EXPECT_EQ(StoredLanguage(), "en");
}

TEST_F(FormMainLanguage, NoLanguageFilesShowsMessageAndEnds) {
    platform::fake::FakePlatform empty;
    platform::Platform p = empty.Get();
    app::TFormMain bare(p, {});
    ui::RecordingFormHost bareHost;
    bare.SetHost(&bareHost);
    bare.SetLanguage("de");
    EXPECT_EQ(bareHost.messageBoxes,
              std::vector<std::string>{"Language files not found, please re-install the software!"});
    ASSERT_EQ(bareHost.messageBoxCalls.size(), 1u);
    EXPECT_EQ(bareHost.messageBoxCalls[0].title, "Quillon");
    EXPECT_EQ(bareHost.messageBoxCalls[0].icon, ui::TMessageBoxIcon::Warning);
    EXPECT_EQ(bareHost.messageBoxCalls[0].modality, ui::TMessageBoxModality::System);
    // Ending is only requested from the host, so SetLanguage returns normally and finishes its
    // work.
    EXPECT_EQ(bareHost.terminateCount, 1);
    EXPECT_EQ(bare.LabelLanguage->Caption(), "EN");  // the remaining steps still ran
}

TEST_F(FormMainLanguage, MenuListsLanguageFilesAndAppliesTheChoice) {
    // The answer is a position counted from 0, so 2 picks the third entry, FR.
    host.popupAnswers = {2};  // de, en, fr in name order
    form->LabelLanguageClick(*form->LabelLanguage);
    ASSERT_EQ(host.popupMenus.size(), 1u);
    EXPECT_EQ(host.popupMenus[0], (std::vector<std::string>{"DE", "EN", "FR"}));
    EXPECT_EQ(form->LabelLanguage->Caption(), "FR");
    EXPECT_EQ(form->RzBmpButtonDrives->Caption(), "Disques");
}

// Each ini file in the folder makes a menu entry from its first two letters, so "setup.ini"
// appears as SE.
TEST_F(FormMainLanguage, MenuItemOfOtherIniFileUsesItsTwoLetters) {
    fake.files.AddFile(std::string(kFolder) + "setup.ini", "[x]\r\n");
    EXPECT_EQ(form->PopupMenuLanguagesPopup(), (std::vector<std::string>{"DE", "EN", "FR", "SE"}));
    // The ampersand that marks the shortcut letter has to be stripped before the text can serve as
    // a code.
    form->PopupMenuLanguagesClick("&SE");  // se.ini does not exist: English
    EXPECT_EQ(form->LabelLanguage->Caption(), "EN");
}

TEST_F(FormMainLanguage, StartLanguageFromRegistryThenSystemLanguage) {
    fake.os.langId = 0x0407;  // German (Germany)
    EXPECT_EQ(form->ChooseStartLanguage(), "de");
    // The low ten bits hold the primary language: 0x0807 & 0x3FF is 7, the same as for 0x0407.
    fake.os.langId = 0x0807;  // German (Switzerland): primary language 7 too
    EXPECT_EQ(form->ChooseStartLanguage(), "de");
    // French as system language gives English although fr.ini exists; French is reached only
    // through the stored value below, which goes before the system language.
    fake.os.langId = 0x040C;
    EXPECT_EQ(form->ChooseStartLanguage(), "en");
    platform::WriteString(fake.registry, platform::RegRoot::CurrentUser, app::kProgramKey, "Language", "fr");
    EXPECT_EQ(form->ChooseStartLanguage(), "fr");
    form->SetLanguage(form->ChooseStartLanguage());
    EXPECT_EQ(form->RzBmpButtonDrives->Caption(), "Disques");
}

// Only the first number is set off by a dot; the others follow without padding or separators: 0,
// 12 and 345 become "012345". The text can't be split back into its parts, so it is for display
// and not for comparing versions.
TEST(VersionLabel, MinorReleaseAndBuildAreWrittenTogether) {
    EXPECT_EQ(app::VersionNumberText({2, 1, 0, 3}), "2.103");
    EXPECT_EQ(app::VersionNumberText({10, 0, 12, 345}), "10.012345");
    EXPECT_EQ(app::VersionNumberText({0, 0, 0, 0}), "0.000");
}

}  // namespace
