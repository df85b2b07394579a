// Language of the window: the two translation components, applying a language file, the language
// menu and the hand-over of translated texts to other parts of the window.
#include <algorithm>

#include "app/form_main.h"
#include "app/version_label.h"
#include "core/text.h"
#include "i18n/ini_file_portable.h"
#include "platform/registry.h"

namespace app {
namespace {

constexpr char kLanguageFilesMissing[] = "Language files not found, please re-install the software!";
constexpr int kMsgListLines = 300;

// Selector boxes whose items are translated; their selection survives a language switch.
constexpr const char* kKeptSelections[] = {"ElComboBoxMonitorData", "ElComboBoxMonitorInterval",
                                           "ElComboBoxMonitorNotification", "ElComboBoxCPUMain",
                                           "ElComboBoxCPUSide"};

}  // namespace

void TFormMain::CreateLanguageComponents() {
    // The window reads several hundred keys of one language file. The private-profile functions
    // open and check the file for each key (under Wine a noticeable part of the start-up), so the
    // file is read once and parsed here, with the same answers.
    const platform::IIniReader* reader = platform_.ini;
    if (platform_.files != nullptr) {
        auto own = std::make_unique<i18n::TPortableIniFiles>(*platform_.files, i18n::TIniRereading::ReadOnce);
        languageIni_ = own.get();
        reader = languageIni_;
        ownIni_ = std::move(own);
    }
    if (reader == nullptr) {
        return;
    }
    const std::string folder =
        platform_.modules != nullptr ? platform_.modules->ProgramFolder() : std::string();

    // No writer: with AutoCreateMode off the window never writes to a language file.
    smlFormLangResMain = Create<i18n::TsmlFormLangRes>(*reader, nullptr, folder);
    smlFormLangResMain->SetName("smlFormLangResMain");
    smlFormLangResMain->BeginLoading();
    smlFormLangResMain->SetStringProperties(
        {"Caption", "CapacityDescription", "FreeDescription", "Description", "Filter", "Title",
         "CommandLinkHint", "BrowseDialogText", "Content", "Footer", "Instruction", "WindowTitle", "Hint"});
    smlFormLangResMain->SetStringsProperties({"Tabs", "Items", "CustomButtons"});
    smlFormLangResMain->SetIgnoreControls(
        {"LabelMonitorValueArrow", "LabelMonitorIntervalArrow", "LabelMonitorNotificationArrow",
         "ElEditMonitorMail", "ElEditMonitorValue", "LabelNotificationDataHoursArrow",
         "LabelNotificationDataPercentageArrow", "ElComboBoxDrivesSelected", "ElComboBoxGPUSelected",
         "RzPanelRAMUsageCurrent", "RzPanelCPUUsageCurrent", "RzPanelGPUUsageCurrent", "LabelVersion"});
    smlFormLangResMain->SetIgnoreFormCaption(true);
    smlFormLangResMain->SetIncludeListViewItems(false);
    smlFormLangResMain->SetIncludeTreeViewItems(false);
    smlFormLangResMain->SetLangFileName("de.ini");
    smlFormLangResMain->SetIgnoreEmptyString(true);
    smlFormLangResMain->SetAutoCreateMode(false);
    smlFormLangResMain->SetActive(true);
    smlFormLangResMain->EndLoading();

    smlMsgLangRes = Create<i18n::TsmlMsgLangRes>(*reader, nullptr, folder);
    smlMsgLangRes->SetName("smlMsgLangRes");
    smlMsgLangRes->BeginLoading();
    std::vector<std::string> lines;
    lines.reserve(kMsgListLines);
    for (int i = 0; i < kMsgListLines; ++i) {
        lines.push_back("Str" + std::to_string(i) + "=");
    }
    smlMsgLangRes->SetMsgList(std::move(lines));
    smlMsgLangRes->SetLangFileName("de.ini");
    smlMsgLangRes->SetIgnoreEmptyString(true);
    smlMsgLangRes->SetAutoCreateMode(false);
    smlMsgLangRes->SetActive(true);
    smlMsgLangRes->EndLoading();
}

void TFormMain::SetLanguage(const std::string& requested) {
    // A language chosen again reads its file again: it may have been edited meanwhile.
    if (languageIni_ != nullptr) {
        languageIni_->Forget();
    }
    // The file for the code, else English; without English the program cannot speak to the user.
    const std::string folder =
        platform_.modules != nullptr ? platform_.modules->ProgramFolder() : std::string();
    auto exists = [&](const std::string& c) {
        return platform_.files != nullptr && platform_.files->FileExists(folder + c + ".ini");
    };
    std::string code = core::LowerCase(requested);
    if (!exists(code)) {
        code = "en";
        if (!exists(code)) {
            if (Host() != nullptr) {
                Host()->ShowMessageBox(kLanguageFilesMissing, "Quillon", ui::TMessageBoxIcon::Warning,
                                       ui::TMessageBoxModality::System);
            }
            Terminate();  // the end is only requested; the steps below still run
        }
    }

    // Translating replaces the items of the selector boxes, which resets their selection: remember
    // it here and put it back once the texts are in.
    std::vector<std::pair<ui::TComboBox*, int>> selections;
    for (const char* name : kKeptSelections) {
        if (auto* box = dynamic_cast<ui::TComboBox*>(FindComponent(name))) {
            selections.emplace_back(box, box->ItemIndex());
        }
    }
    // Setting the file name re-applies it: first the window's texts, then the messages.
    if (smlFormLangResMain != nullptr) {
        smlFormLangResMain->SetLangFileName(code + ".ini");
    }
    if (smlMsgLangRes != nullptr) {
        smlMsgLangRes->SetLangFileName(code + ".ini");
    }
    LabelLanguage->SetCaption(core::UpperCase(code));
    for (int i = 1; i <= kMessageCount; ++i) {
        LangStrings[static_cast<std::size_t>(i)] =
            smlMsgLangRes != nullptr ? smlMsgLangRes->GetResString(i) : "";
    }
    // The choice is remembered for the next start.
    if (platform_.registry != nullptr) {
        platform_.registry->CreateKey(platform::RegRoot::CurrentUser, kProgramKey);
        platform::WriteString(*platform_.registry, platform::RegRoot::CurrentUser, kProgramKey, "Language",
                              code);
    }
    // Texts of components that are not reached by the form translation; each is set when the
    // component is on the window.
    if (core::TComponent* bar = FindComponent("AdvSmoothCapacityBarDrivesUsage")) {
        std::vector<std::string> legends =
            bar->GetStringsProperty("ItemDescriptions").value_or(std::vector<std::string>{});
        if (!legends.empty()) {
            legends[0] = Message(TMessage::CapacityUsedLegend);
            bar->SetStringsProperty("ItemDescriptions", legends);
        }
    }
    if (core::TComponent* popup = FindComponent("AdvSmoothPopupUpdate")) {
        popup->SetStringProperty("HeaderCaption", Message(TMessage::UpdatePopupHeader));
    }
    for (const auto& [box, index] : selections) {
        box->SetItemIndex(index);
    }
    // The version label is excluded from the form translation because its number is added here.
    const std::optional<platform::FileVersion> version =
        platform_.versions != nullptr ? platform_.versions->FileVersionOf("") : std::nullopt;
    LabelVersion->SetCaption(Message(TMessage::VersionWord) + " " +
                             (version ? VersionNumberText(*version) : std::string()));
    std::array<std::string, kCrashReportTextCount> crashTexts;
    const auto firstCrashText = LangStrings.begin() + MessageIndex(TMessage::CrashReportTitle);
    std::copy(firstCrashText, firstCrashText + kCrashReportTextCount, crashTexts.begin());
    SetCrashReporterTexts(crashTexts);
}

void TFormMain::SetCrashReporterTexts(const std::array<std::string, kCrashReportTextCount>& texts) {
    CrashReporterTexts = texts;
    if (CrashReporter != nullptr) {
        CrashReporter->SetTexts(texts);
    }
}

std::vector<std::string> TFormMain::PopupMenuLanguagesPopup() {
    std::vector<std::string> items;
    if (platform_.files == nullptr || platform_.modules == nullptr) {
        return items;
    }
    for (const std::string& name : platform_.files->ListFiles(platform_.modules->ProgramFolder(), "*.ini")) {
        items.push_back(core::UpperCase(core::CharPrefix(name, 2)));
        ProcessMessages();
    }
    return items;
}

void TFormMain::PopupMenuLanguagesClick(const std::string& caption) {
    std::string code = caption;
    code.erase(std::remove(code.begin(), code.end(), '&'), code.end());
    SetLanguage(code);
}

void TFormMain::LabelLanguageClick(ui::TControl& /*sender*/) {
    const std::vector<std::string> items = PopupMenuLanguagesPopup();
    if (Host() == nullptr || items.empty()) {
        return;
    }
    // The menu opens at the label's lower left corner.
    const ui::TRect r = LabelLanguage->DeviceRect(Dpi());
    const int chosen = Host()->ShowPopupMenu(items, r.left, r.bottom);
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < items.size()) {
        PopupMenuLanguagesClick(items[static_cast<std::size_t>(chosen)]);
    }
}

}  // namespace app
