/*
 * Replaces the texts of a form and of a message list with those of a language file. The file's
 * section is the owner's name, and a key joins a component's name with the property, plus an index
 * for lists. Apply does the work in each derived class, and UpdateLangRes lets it run only when
 * active and not loading. Form texts pass through Translate, which can also record a missing key
 * in the file; message texts are only read.
 */
#include "i18n/lang_res.h"

#include <algorithm>

#include "core/text.h"

namespace i18n {
namespace {

// Called while the base class is being initialised, so a wrong owner throws before any member is
// built.
core::TComponent* CheckedOwner(core::TComponent* owner) {
    if (owner == nullptr || !owner->IsFormOrDataModule()) {
        throw std::invalid_argument(kOwnerError);
    }
    return owner;
}

}  // namespace

std::string StripAngleBrackets(std::string_view value) {
    // The size test keeps a lone "<" or ">" as it is. "<Open>" becomes "Open", and "<>" becomes an
    // empty string.
    if (value.size() > 1 && value.front() == '<' && value.back() == '>') {
        return std::string(value.substr(1, value.size() - 2));
    }
    return std::string(value);
}

// ---- TsmlLangRes

TsmlLangRes::TsmlLangRes(core::TComponent* owner, const platform::IIniReader& reader,
                         platform::IIniWriter* writer, std::string programFolder)
    : TComponent(CheckedOwner(owner)),
      reader_(reader),
      writer_(writer),
      programFolder_(std::move(programFolder)) {}

void TsmlLangRes::SetLangFileName(std::string_view name) {
    // Only the bare name is kept: the file always lives in the program folder.
    const std::size_t slash = name.find_last_of("\\/");
    // "lang\en.ini" is kept as "en.ini"; a name ending in a slash leaves an empty one.
    fileName_ = std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
    Changed();
}

void TsmlLangRes::SetActive(bool value) {
    active_ = value;
    Changed();
}

void TsmlLangRes::SetIgnoreEmptyString(bool value) {
    ignoreEmptyString_ = value;
    Changed();
}

void TsmlLangRes::SetAutoCreateMode(bool value) {
    autoCreateMode_ = value;
    Changed();
}

void TsmlLangRes::UpdateLangRes() {
    if (loading_ || !active_) {
        return;
    }
    Apply();
}

std::string TsmlLangRes::Section() const {
    return Owner() != nullptr ? Owner()->Name() : std::string();
}

std::string TsmlLangRes::ReadKey(std::string_view key) const {
    // With an empty default, a missing key and an empty value look the same to callers, and both
    // count as untranslated.
    return reader_.ReadString(LangFilePath(), Section(), key, "");
}

// Returns the new text, or nullopt when the current one should stay. A file can blank a text with
// "<>": the value read is not empty, but its stripped form is.
std::optional<std::string> TsmlLangRes::Translate(std::string_view key, std::string_view current) {
    const std::string value = ReadKey(key);
    if (!value.empty()) {
        return StripAngleBrackets(value);
    }
    // Records the current text as a starting point for translators: a missing key with the text
    // "Open" is written as "<Open>", and the next read strips it back to "Open".
    // ignoreEmptyString_ only stops empty texts from being recorded; it does not affect reading.
    if ((!current.empty() || !ignoreEmptyString_) && autoCreateMode_ && writer_ != nullptr) {
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on "<" + std::string at -O3.
        std::string bracketed(1, '<');
        bracketed.append(current).push_back('>');
        writer_->WriteString(LangFilePath(), Section(), key, bracketed);
    }
    return std::nullopt;
}

// ---- TsmlFormLangRes

void TsmlFormLangRes::SetStringProperties(std::vector<std::string> names) {
    stringProperties_ = std::move(names);
    Changed();
}

void TsmlFormLangRes::SetStringsProperties(std::vector<std::string> names) {
    stringsProperties_ = std::move(names);
    Changed();
}

void TsmlFormLangRes::SetIgnoreControls(std::vector<std::string> names) {
    ignoreControls_ = std::move(names);
    Changed();
}

void TsmlFormLangRes::SetIgnoreFormCaption(bool value) {
    ignoreFormCaption_ = value;
    Changed();
}

void TsmlFormLangRes::SetIncludeListViewItems(bool value) {
    includeListViewItems_ = value;
    Changed();
}

void TsmlFormLangRes::SetIncludeTreeViewItems(bool value) {
    includeTreeViewItems_ = value;
    Changed();
}

void TsmlFormLangRes::TranslateLines(core::TComponent& component, std::string_view property,
                                     const std::string& keyStart, const std::string& keyEnd) {
    std::optional<std::vector<std::string>> lines = component.GetStringsProperty(property);
    // The component has no such list property, so there is nothing to translate.
    if (!lines) {
        return;
    }
    bool changed = false;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        const std::string key = keyStart + "[" + std::to_string(i) + "]" + keyEnd;
        if (std::optional<std::string> text = Translate(key, (*lines)[i])) {
            (*lines)[i] = std::move(*text);
            changed = true;
        }
    }
    // The list is set once, after all lines, and not at all when no translation was found.
    if (changed) {
        component.SetStringsProperty(property, *lines);
    }
}

void TsmlFormLangRes::TranslateProperties(core::TComponent& component, const std::string& prefix,
                                          bool isForm) {
    for (const std::string& name : stringProperties_) {
        if (isForm && ignoreFormCaption_ && core::SameText(name, "Caption")) {
            continue;
        }
        // A component without the property yields nothing and is passed over, so one list of names
        // can serve every kind of component.
        if (const std::optional<std::string> current = component.GetStringProperty(name)) {
            if (std::optional<std::string> text = Translate(prefix + "_" + name, *current)) {
                component.SetStringProperty(name, *text);
            }
        }
    }
    for (const std::string& name : stringsProperties_) {
        TranslateLines(component, name, prefix + "_" + name);
    }
}

void TsmlFormLangRes::TranslateListView(core::TComponent& component) {
    const std::string& name = component.Name();
    // Column captions are translated even when the items are excluded.
    TranslateLines(component, "ColumnCaptions", name + "_ColumnCaption");
    if (!includeListViewItems_) {
        return;
    }
    // Each item has its own numbered SubItems property, so the count is needed for the loop; a
    // missing ItemCaptions property counts as no items.
    const std::size_t items =
        component.GetStringsProperty("ItemCaptions").value_or(std::vector<std::string>{}).size();
    TranslateLines(component, "ItemCaptions", name + "_ItemCaption");
    for (std::size_t i = 0; i < items; ++i) {
        std::string index(1, '[');
        index.append(std::to_string(i)).push_back(']');
        // For item 2 of "List" this reads the property "SubItems[2]" with keys starting
        // "List_SubItem[2]Caption"; TranslateLines then adds the index of the subitem.
        TranslateLines(component, "SubItems" + index, name + "_SubItem" + index + "Caption");
    }
}

void TsmlFormLangRes::Apply() {
    core::TComponent* form = Owner();
    // The form is not in its own component list, so its properties are handled separately, under
    // its own name.
    TranslateProperties(*form, form->Name(), true);
    // Components may be added while texts change (none today); walk a copy of the list.
    const std::vector<core::TComponent*> components = form->Components();
    for (core::TComponent* component : components) {
        const std::string kind = component->ClassName();
        // The cast also catches classes derived from TsmlLangRes, while the other kinds are
        // matched by their exact class name.
        if (dynamic_cast<TsmlLangRes*>(component) != nullptr || kind == "TSplitter" || kind == "TTimer" ||
            kind == "TMenuItem") {
            continue;
        }
        const std::string& name = component->Name();
        if (std::find(ignoreControls_.begin(), ignoreControls_.end(), name) != ignoreControls_.end()) {
            continue;
        }
        // The kinds named here get only their list texts translated; the configured string
        // properties are applied in the last branch alone.
        if (kind == "TListView") {
            TranslateListView(*component);
        } else if (kind == "TTreeView") {
            if (includeTreeViewItems_) {
                TranslateLines(*component, "ItemTexts", name + "_ItemText");
            }
        } else if (kind == "THeaderControl") {
            TranslateLines(*component, "SectionsTexts", name + "_SectionsText");
        } else if (kind == "TDBGrid") {
            TranslateLines(*component, "ColumnsCaptions", name + "_ColumnsCaption");
        } else {
            TranslateProperties(*component, name, false);
        }
    }
}

// ---- TsmlMsgLangRes

void TsmlMsgLangRes::SetMsgList(std::vector<std::string> lines) {
    msgList_ = std::move(lines);
    if (!updating_) {
        Changed();
    }
}

void TsmlMsgLangRes::Apply() {
    // Keeps SetMsgList below from calling Changed() for a change that Apply itself makes.
    updating_ = true;
    std::vector<std::string> lines = msgList_;
    for (std::string& line : lines) {
        // A line without "=" is taken whole as the name, and gains "=" and a value once a
        // translation exists.
        const std::string name = line.substr(0, line.find('='));
        const std::string value = ReadKey(name);
        if (!value.empty()) {
            line = name + "=" + StripAngleBrackets(value);
        }
    }
    // Lines keep their order and number, so lookups by index still find the same message.
    SetMsgList(std::move(lines));
    updating_ = false;
}

// nID is the position in the list, counted from 0. An index out of range gives an empty string, as
// does a line without "=".
std::string TsmlMsgLangRes::GetResString(int nID) const {
    if (nID < 0 || static_cast<std::size_t>(nID) >= msgList_.size()) {
        return {};
    }
    const std::string& line = msgList_[static_cast<std::size_t>(nID)];
    const std::size_t equals = line.find('=');
    return equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

// The first line with a matching name wins. An empty result can mean either an unknown name or an
// empty text.
std::string TsmlMsgLangRes::GetResString(std::string_view strName) const {
    for (const std::string& line : msgList_) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos &&
            core::SameText(std::string_view(line).substr(0, equals), strName)) {
            return line.substr(equals + 1);
        }
    }
    return {};
}

}  // namespace i18n
