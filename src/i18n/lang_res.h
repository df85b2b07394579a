#pragma once
// Translation components. A language file is an INI file in the program folder with one section
// named after the form; TsmlFormLangRes writes its values into the text properties of the form and
// its components, TsmlMsgLangRes keeps a list of messages read from it.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "platform/ini_file.h"

namespace i18n {

inline constexpr char kOwnerError[] = "Owner must be a Form or a DataModule!";

// A stored value "<...>" (longer than one character) loses the brackets, so that leading and
// trailing blanks survive the INI reader; any other value is used as it is.
std::string StripAngleBrackets(std::string_view value);

class TsmlLangRes : public core::TComponent {
  public:
    // `owner` must be a form (throws std::invalid_argument with kOwnerError otherwise). `writer` may
    // be nullptr: then missing keys are never added. `programFolder` ends with a backslash.
    TsmlLangRes(core::TComponent* owner, const platform::IIniReader& reader, platform::IIniWriter* writer,
                std::string programFolder);

    std::string ClassName() const override { return "TsmlLangRes"; }

    std::string LangFileName() const { return fileName_; }  // without the folder
    void SetLangFileName(std::string_view name);            // stored with the program folder; re-applies
    std::string LangFilePath() const { return programFolder_ + fileName_; }
    bool Active() const { return active_; }
    void SetActive(bool value);
    bool IgnoreEmptyString() const { return ignoreEmptyString_; }
    void SetIgnoreEmptyString(bool value);
    bool AutoCreateMode() const { return autoCreateMode_; }
    void SetAutoCreateMode(bool value);

    // While loading (the form's setup code) settings are stored without re-applying.
    void BeginLoading() { loading_ = true; }
    void EndLoading() { loading_ = false; }
    bool Loading() const { return loading_; }

    // Re-applies the file; nothing while loading or inactive.
    void UpdateLangRes();

  protected:
    virtual void Apply() = 0;
    // Setting changed: re-apply when active.
    void Changed() { UpdateLangRes(); }

    // Value of a key in the form's section; empty when missing.
    std::string ReadKey(std::string_view key) const;
    // Translates one text: the file's value (brackets removed) when it has one; otherwise the key is
    // added with the current text when auto-creation asks for it. nullopt leaves the text as it is.
    std::optional<std::string> Translate(std::string_view key, std::string_view current);
    std::string Section() const;

  private:
    const platform::IIniReader& reader_;
    platform::IIniWriter* writer_;
    std::string programFolder_;
    std::string fileName_ = "DefLang.ini";
    bool active_ = false;
    bool ignoreEmptyString_ = false;
    bool autoCreateMode_ = true;
    bool loading_ = false;
};

// Controls with indexed texts expose them as string-list properties of these names, one line per
// column, item, node or section:
//   list view ("TListView"):       "ColumnCaptions", "ItemCaptions", and "SubItems[I]" for item I
//   tree view ("TTreeView"):       "ItemTexts"
//   header control ("THeaderControl"): "SectionsTexts"
//   data grid ("TDBGrid"):         "ColumnsCaptions"
class TsmlFormLangRes : public TsmlLangRes {
  public:
    using TsmlLangRes::TsmlLangRes;

    std::string ClassName() const override { return "TsmlFormLangRes"; }

    const std::vector<std::string>& StringProperties() const { return stringProperties_; }
    void SetStringProperties(std::vector<std::string> names);
    const std::vector<std::string>& StringsProperties() const { return stringsProperties_; }
    void SetStringsProperties(std::vector<std::string> names);
    const std::vector<std::string>& IgnoreControls() const { return ignoreControls_; }
    void SetIgnoreControls(std::vector<std::string> names);
    bool IgnoreFormCaption() const { return ignoreFormCaption_; }
    void SetIgnoreFormCaption(bool value);
    bool IncludeListViewItems() const { return includeListViewItems_; }
    void SetIncludeListViewItems(bool value);
    bool IncludeTreeViewItems() const { return includeTreeViewItems_; }
    void SetIncludeTreeViewItems(bool value);

  protected:
    void Apply() override;

  private:
    void TranslateProperties(core::TComponent& component, const std::string& prefix, bool isForm);
    // Each line I of the list property gets key prefix + "[" + I + "]" + suffix(I).
    void TranslateLines(core::TComponent& component, std::string_view property, const std::string& keyStart,
                        const std::string& keyEnd = {});
    void TranslateListView(core::TComponent& component);

    std::vector<std::string> stringProperties_{"Caption"};
    std::vector<std::string> stringsProperties_{"Tabs", "Items"};
    std::vector<std::string> ignoreControls_;
    bool ignoreFormCaption_ = false;
    bool includeListViewItems_ = false;
    bool includeTreeViewItems_ = false;
};

class TsmlMsgLangRes : public TsmlLangRes {
  public:
    using TsmlLangRes::TsmlLangRes;

    std::string ClassName() const override { return "TsmlMsgLangRes"; }

    // Lines "name=value"; setting the list re-applies (unless the component itself is updating it).
    const std::vector<std::string>& MsgList() const { return msgList_; }
    void SetMsgList(std::vector<std::string> lines);

    // Value part (after the first "=") of the line at a position; empty when out of range.
    std::string GetResString(int nID) const;
    // Value of the line with that name (no case); empty when there is none.
    std::string GetResString(std::string_view strName) const;

  protected:
    void Apply() override;

  private:
    std::vector<std::string> msgList_;
    bool updating_ = false;
};

}  // namespace i18n
