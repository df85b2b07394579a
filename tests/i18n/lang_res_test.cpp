/*
 * Builds a small form in memory, puts language files into a fake file system and checks which
 * texts end up on the controls. A key joins component name and property, plus an index for lists,
 * and is looked up in the section named after the form, so renaming a control in the fixture
 * changes the keys its files need. Most settings are made while the component is loading or
 * inactive; choosing a file or activating it then applies the texts. The message list reads the
 * same kind of file but fills its own strings and touches no control.
 */
#include "i18n/lang_res.h"

#include <gtest/gtest.h>

#include "i18n/ini_cases.h"
#include "i18n/ini_file_portable.h"
#include "platform/fake/fake_file_system.h"
#include "ui/combo_box.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/task_dialog.h"

namespace {

// Ends in a backslash because file names are appended to it directly.
constexpr char kFolder[] = "C:\\Quillon\\";

// A list view as the translator sees it: column captions, item captions, sub-items per item.
class FakeListView : public core::TComponent {
  public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "TListView"; }
    std::vector<std::string> columns, items;
    std::vector<std::vector<std::string>> subItems;

    // No value means that the property does not exist, which differs from a list that is empty. A
    // SubItems name exists only for an index within subItems.
    std::optional<std::vector<std::string>> GetStringsProperty(std::string_view p) const override {
        if (p == "ColumnCaptions")
            return columns;
        if (p == "ItemCaptions")
            return items;
        for (std::size_t i = 0; i < subItems.size(); ++i) {
            if (p == "SubItems[" + std::to_string(i) + "]")
                return subItems[i];
        }
        return std::nullopt;
    }
    // Any other name is taken as "SubItems[n]": character 9 is the digit after the bracket, so
    // "SubItems[0]" gives 0. This relies on a one-digit index of an item that already exists.
    bool SetStringsProperty(std::string_view p, const std::vector<std::string>& v) override {
        if (p == "ColumnCaptions")
            columns = v;
        else if (p == "ItemCaptions")
            items = v;
        else
            subItems[static_cast<std::size_t>(p[9] - '0')] = v;
        return true;
    }
};

class LangResTest : public ::testing::Test {
  protected:
    LangResTest() {
        form.SetName("FormMain");
        form.SetCaption("Quillon");
        label = form.Create<ui::TLabel>();
        label->SetName("LabelTitle");
        label->SetCaption("Festplatten");
        label->SetHint("In Zwischenablage kopieren");
        ignored = form.Create<ui::TLabel>();
        ignored->SetName("LabelVersion");
        ignored->SetCaption("Version 2.103");
        combo = form.Create<ui::TComboBox>();
        combo->SetName("ElComboBoxCPUMain");
        combo->SetItems({"Gesamtauslastung", "Temperatur"});
        // A selection other than the first entry, so that a test can see whether replacing the
        // items keeps it.
        combo->SetItemIndex(1);
        dialog = form.Create<ui::TTaskDialog>();
        dialog->SetName("AdvMetroTaskDialogOKCancel");
        dialog->CustomButtons = {"OK", "Abbrechen"};
    }

    i18n::TsmlFormLangRes* MakeFormRes(platform::IIniWriter* writer = nullptr) {
        auto* res = new i18n::TsmlFormLangRes(&form, ini, writer, kFolder);
        // Between BeginLoading and EndLoading, SetActive applies nothing. The settings are
        // therefore complete before SetLangFileName reads the first file.
        res->BeginLoading();
        res->SetStringProperties({"Caption", "Hint", "Content"});
        res->SetStringsProperties({"Items", "CustomButtons"});
        res->SetIgnoreControls({"LabelVersion"});
        res->SetIgnoreFormCaption(true);
        res->SetIgnoreEmptyString(true);
        res->SetAutoCreateMode(false);
        res->SetActive(true);
        res->EndLoading();
        return res;
    }
    void AddLanguage(const std::string& name, const std::string& body) {
        // The body goes below the section header, so each of its lines needs its own line end.
        files.AddFile(std::string(kFolder) + name, ini_cases::Utf16Le("[FormMain]\r\n" + body));
    }

    platform::fake::FakeFileSystem files;
    // Members are destroyed in reverse order: the form goes before the reader its components were
    // given, and the reader before the file system it was built on.
    i18n::TPortableIniFiles ini{files};
    ui::TForm form{nullptr};
    ui::TLabel* label;
    ui::TLabel* ignored;
    ui::TComboBox* combo;
    ui::TTaskDialog* dialog;
};

TEST_F(LangResTest, FileTranslatesCaptionsHintsAndLists) {
    AddLanguage("en.ini",
                "FormMain_Caption=Other\r\nLabelTitle_Caption=Drives\r\nLabelTitle_Hint=Copy to clipboard\r\n"
                "ElComboBoxCPUMain_Items[0]=Total load\r\nElComboBoxCPUMain_Items[1]=Temperature\r\n"
                "AdvMetroTaskDialogOKCancel_CustomButtons[1]=Cancel\r\nLabelVersion_Caption=Nope\r\n");
    i18n::TsmlFormLangRes* res = MakeFormRes();
    res->SetLangFileName("en.ini");

    EXPECT_EQ(label->Caption(), "Drives");
    EXPECT_EQ(label->Hint(), "Copy to clipboard");
    EXPECT_EQ(combo->Items(), (std::vector<std::string>{"Total load", "Temperature"}));
    EXPECT_EQ(combo->ItemIndex(), 1);
    // Only entry 1 has a key in the file, so entry 0 keeps OK: lists are translated entry by
    // entry.
    EXPECT_EQ(dialog->CustomButtons, (std::vector<std::string>{"OK", "Cancel"}));
    // The window's caption and the ignored controls keep their texts.
    EXPECT_EQ(form.Caption(), "Quillon");
    EXPECT_EQ(ignored->Caption(), "Version 2.103");
    EXPECT_EQ(res->LangFileName(), "en.ini");
    EXPECT_EQ(res->LangFilePath(), "C:\\Quillon\\en.ini");
}

TEST_F(LangResTest, KeysMissingFromSecondLanguageKeepFirstLanguageTexts) {
    AddLanguage("en.ini", "LabelTitle_Caption=Drives\r\nLabelTitle_Hint=Copy to clipboard\r\n");
    AddLanguage("fr.ini", "LabelTitle_Caption=Disques\r\nLabelTitle_Hint=\r\n");
    i18n::TsmlFormLangRes* res = MakeFormRes();
    res->SetLangFileName("en.ini");
    // Changing the language does not restore the German texts first. What fr.ini leaves empty
    // therefore stays English.
    res->SetLangFileName("fr.ini");
    EXPECT_EQ(label->Caption(), "Disques");
    EXPECT_EQ(label->Hint(), "Copy to clipboard");  // empty in fr.ini: unchanged
}

// Brackets are removed only as a pair around the value, so at least two characters are needed.
// "<>" sets an empty text although MakeFormRes ignores empty strings, so it is the stored value
// that counts as empty, not the text left after the brackets are gone.
TEST_F(LangResTest, AngleBracketsKeepBlanksOnlyForLongerValues) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"< text >", " text "}, {"<", "<"}, {">", ">"}, {"<>", ""}, {"<a", "<a"}, {"a>", "a>"}};
    i18n::TsmlFormLangRes* res = MakeFormRes();
    int n = 0;
    for (const auto& c : cases) {
        // Appended piece by piece: MinGW's g++ 12 at -O3 mistakes "t" + std::string for an
        // overlapping copy (-Wrestrict).
        std::string file = "t";
        file += std::to_string(n++);
        file += ".ini";
        AddLanguage(file, std::string("LabelTitle_Caption=") + c.stored + "\r\n");
        // A known text beforehand makes a value that was not applied visible.
        label->SetCaption("before");
        res->SetLangFileName(file);
        EXPECT_EQ(label->Caption(), c.shown) << c.stored;
    }
}

TEST_F(LangResTest, InactiveOrLoadingComponentDoesNotApply) {
    AddLanguage("en.ini", "LabelTitle_Caption=Drives\r\n");
    i18n::TsmlFormLangRes res(&form, ini, nullptr, kFolder);
    // Up to the first setter these are the values of a new component; they differ from what
    // MakeFormRes sets, so tests without that helper depend on them.
    EXPECT_EQ(res.LangFileName(), "DefLang.ini");
    EXPECT_FALSE(res.Active());
    EXPECT_TRUE(res.AutoCreateMode());
    EXPECT_FALSE(res.IgnoreEmptyString());
    EXPECT_EQ(res.StringProperties(), std::vector<std::string>{"Caption"});
    EXPECT_EQ(res.StringsProperties(), (std::vector<std::string>{"Tabs", "Items"}));
    // While inactive, the component only takes the name; the label stays German.
    res.SetLangFileName("en.ini");
    EXPECT_EQ(label->Caption(), "Festplatten");
    res.BeginLoading();
    res.SetActive(true);
    EXPECT_EQ(label->Caption(), "Festplatten");
    res.EndLoading();
    // Loading has ended and the component is active, so this call applies en.ini, the name set
    // earlier.
    res.UpdateLangRes();
    EXPECT_EQ(label->Caption(), "Drives");
}

TEST_F(LangResTest, AutoCreateAddsMissingKeysWithCurrentText) {
    AddLanguage("new.ini", "LabelTitle_Caption=Drives\r\n");
    // The same object serves as reader and writer, so added keys can be read back through it.
    i18n::TsmlFormLangRes res(&form, ini, &ini, kFolder);
    // Creates a control with an empty text, the case in which no key may be added.
    label->SetHint("");
    // The name is set before activation; otherwise SetActive would work with DefLang.ini.
    res.SetLangFileName("new.ini");
    res.SetIgnoreEmptyString(true);
    res.SetActive(true);  // AutoCreateMode defaults to true
    const std::string path = std::string(kFolder) + "new.ini";
    EXPECT_EQ(label->Caption(), "Drives");
    // IgnoreFormCaption is not set here, unlike in MakeFormRes, so the window caption gets a key
    // as well. New values are written in angle brackets, which keep blanks at the ends when they
    // are read again.
    EXPECT_EQ(ini.ReadString(path, "FormMain", "FormMain_Caption", "-"), "<Quillon>");
    EXPECT_EQ(ini.ReadString(path, "FormMain", "ElComboBoxCPUMain_Items[1]", "-"), "<Temperatur>");
    EXPECT_EQ(ini.ReadString(path, "FormMain", "LabelTitle_Hint", "-"), "-");  // empty text, ignored
    // A key that already exists keeps its value without brackets: only missing keys are written.
    EXPECT_EQ(ini.ReadString(path, "FormMain", "LabelTitle_Caption", "-"), "Drives");
}

TEST_F(LangResTest, MainWindowSettingsNeverWrite) {
    AddLanguage("de.ini", "");
    const std::string before = *files.ReadFile(std::string(kFolder) + "de.ini");
    // A writer is given, so AutoCreateMode being off is what keeps the file unchanged. The
    // comparison covers the whole content, so even an added line would show.
    i18n::TsmlFormLangRes* res = MakeFormRes(&ini);
    res->SetLangFileName("de.ini");
    EXPECT_EQ(*files.ReadFile(std::string(kFolder) + "de.ini"), before);
}

TEST_F(LangResTest, ListViewKeys) {
    auto* list = form.Create<FakeListView>();
    list->SetName("ListViewDrives");
    list->columns = {"Name", "Größe"};
    list->items = {"C:"};
    list->subItems = {{"100 GB"}};
    // The keys use the singular, ColumnCaption[1] for the property ColumnCaptions. In
    // SubItem[0]Caption[0] the first index is the item and the second its sub-item.
    AddLanguage("en.ini",
                "ListViewDrives_ColumnCaption[1]=Size\r\nListViewDrives_ItemCaption[0]=Disk C\r\n"
                "ListViewDrives_SubItem[0]Caption[0]=100 GiB\r\n");
    i18n::TsmlFormLangRes* res = MakeFormRes();
    res->SetLangFileName("en.ini");
    EXPECT_EQ(list->columns, (std::vector<std::string>{"Name", "Size"}));
    EXPECT_EQ(list->items, std::vector<std::string>{"C:"});  // items only when included
    // The setter applies the language again at once; no further SetLangFileName is needed for the
    // items to change.
    res->SetIncludeListViewItems(true);
    EXPECT_EQ(list->items, std::vector<std::string>{"Disk C"});
    EXPECT_EQ(list->subItems[0], std::vector<std::string>{"100 GiB"});
}

TEST_F(LangResTest, OwnerMustBeAForm) {
    core::TComponent notAForm(nullptr);
    // Caught by hand because the text of the exception is checked, not only its type.
    try {
        i18n::TsmlMsgLangRes res(&notAForm, ini, nullptr, kFolder);
        FAIL() << "constructed";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Owner must be a Form or a DataModule!");
    }
    // The failed object must not stay in the owner's list, where it would be a pointer to
    // something that no longer exists.
    EXPECT_TRUE(notAForm.Components().empty());
}

TEST_F(LangResTest, MessagesLoadByPositionAndNameAndKeepPreviousLanguage) {
    AddLanguage("de.ini", "Str1=Eins\r\nStr2=<  Zwei >\r\nStr3=Drei\r\n");
    AddLanguage("en.ini", "Str1=One\r\nStr3=\r\n");
    i18n::TsmlMsgLangRes msg(&form, ini, nullptr, kFolder);
    msg.SetIgnoreEmptyString(true);
    msg.SetAutoCreateMode(false);
    std::vector<std::string> lines;
    // Position and number in the name agree, so GetResString(1) and the name Str1 mean the same
    // line. Only Str1 to Str3 occur in the files.
    for (int i = 0; i < 300; ++i) {
        lines.push_back("Str" + std::to_string(i) + "=");
    }
    msg.SetMsgList(lines);
    msg.SetActive(true);
    // The list is already active and not loading, so each of these two calls applies its file at
    // once, one over the other.
    msg.SetLangFileName("de.ini");
    msg.SetLangFileName("en.ini");
    EXPECT_EQ(msg.GetResString(1), "One");
    // en.ini has no Str2, so the German text stays, with the blanks its brackets protected.
    EXPECT_EQ(msg.GetResString(2), "  Zwei ");
    EXPECT_EQ(msg.GetResString(3), "Drei");
    EXPECT_EQ(msg.GetResString("str3"), "Drei");
    EXPECT_EQ(msg.GetResString(0), "");
    // Positions outside 0 to 299 give an empty text instead of an exception.
    EXPECT_EQ(msg.GetResString(-1), "");
    EXPECT_EQ(msg.GetResString(300), "");
    EXPECT_EQ(msg.MsgList().size(), 300u);
}

}  // namespace
