/*
 * Gives access to a dialog's texts and custom buttons by property name and hands the dialog to a
 * host to be shown. Field is the one table of text names, used for both reading and writing, so a
 * new text property is added there once. Names not found here go on to TComponent.
 */
#include "ui/task_dialog.h"

#include "core/text.h"

namespace ui {
namespace {

// Points into d itself, so a write through the result changes the dialog; null means the name is
// not one of its texts.
std::string* Field(TTaskDialog& d, std::string_view property) {
    if (core::SameText(property, "Title")) {
        return &d.Title;
    }
    if (core::SameText(property, "Instruction")) {
        return &d.Instruction;
    }
    if (core::SameText(property, "Content")) {
        return &d.Content;
    }
    if (core::SameText(property, "Footer")) {
        return &d.Footer;
    }
    return nullptr;
}

}  // namespace

TTaskDialog::TTaskDialog(core::TComponent* owner) : TComponent(owner) {}

int TTaskDialog::Execute(IFormHost* host) {
    // Custom button ids start at 100, so 0 cannot be mistaken for one of them.
    return host != nullptr ? host->ExecuteTaskDialog(*this) : 0;
}

std::optional<std::string> TTaskDialog::GetStringProperty(std::string_view property) const {
    // The const_cast lets the getter share Field; the result is held as a pointer to const and
    // only read.
    if (const std::string* f = Field(const_cast<TTaskDialog&>(*this), property)) {
        return *f;
    }
    return TComponent::GetStringProperty(property);
}

bool TTaskDialog::SetStringProperty(std::string_view property, std::string_view value) {
    if (std::string* f = Field(*this, property)) {
        *f = std::string(value);
        return true;
    }
    return TComponent::SetStringProperty(property, value);
}

std::optional<std::vector<std::string>> TTaskDialog::GetStringsProperty(std::string_view property) const {
    if (core::SameText(property, "CustomButtons")) {
        return CustomButtons;
    }
    return TComponent::GetStringsProperty(property);
}

bool TTaskDialog::SetStringsProperty(std::string_view property, const std::vector<std::string>& value) {
    if (core::SameText(property, "CustomButtons")) {
        CustomButtons = value;
        return true;
    }
    return TComponent::SetStringsProperty(property, value);
}

}  // namespace ui
