#pragma once
// A task dialog described as data (title, instruction, content, footer, buttons); the host shows it.
#include <vector>

#include "core/component.h"
#include "ui/form_host.h"

namespace ui {

// Standard buttons as flags (none by default).
enum TTaskDialogButtons : unsigned {
    tdbNone = 0,
    tdbOk = 1,
    tdbCancel = 2,
    tdbYes = 4,
    tdbNo = 8,
    tdbClose = 16,
};

enum class TTaskDialogIcon { None, Information, Warning, Error };

inline constexpr int kFirstCustomButtonId = 100;

class TTaskDialog : public core::TComponent {
  public:
    explicit TTaskDialog(core::TComponent* owner);
    std::string ClassName() const override { return "TTaskDialog"; }

    std::string Title, Instruction, Content, Footer;
    // Custom buttons in order; the first returns 100, the next 101, ...
    std::vector<std::string> CustomButtons;
    unsigned CommonButtons = tdbNone;
    TTaskDialogIcon Icon = TTaskDialogIcon::None;
    int MinimumWidth = 0;  // design pixels, 0 for the system's choice
    // A check box below the buttons when not empty; VerificationChecked is its state when shown
    // and, after Execute, when the dialog was closed.
    std::string VerificationText;
    bool VerificationChecked = false;

    // Shows the dialog through the host of the form that owns it; 0 without a host.
    int Execute(IFormHost* host);

    // "Title", "Instruction", "Content", "Footer"; list "CustomButtons".
    std::optional<std::string> GetStringProperty(std::string_view property) const override;
    bool SetStringProperty(std::string_view property, std::string_view value) override;
    std::optional<std::vector<std::string>> GetStringsProperty(std::string_view property) const override;
    bool SetStringsProperty(std::string_view property, const std::vector<std::string>& value) override;
};

}  // namespace ui
