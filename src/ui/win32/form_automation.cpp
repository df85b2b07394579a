// The automation requests answered on the main thread against the form's component tree and
// the menu or dialog that is open over it.
#include <algorithm>
#include <charconv>

#include "core/text.h"
#include "platform/win32/wide.h"
#include "ui/bmp_button.h"
#include "ui/win32/form_window.h"
#include "ui/win32/modal_loops.h"

namespace ui::win32 {
namespace {

// Walks the component tree depth-first and appends one item per component, the parent before its
// children, so a client reading the list meets containers before their contents.
void Collect(const core::TComponent& component, int dpi, std::vector<automation::TItem>& out) {
    automation::TItem item;
    item.name = component.Name();
    item.className = component.ClassName();
    // Only controls have a place on screen. Other components take the else branch, where the
    // caption is read by property name and the bounds stay at the item's defaults.
    if (const auto* control = dynamic_cast<const TControl*>(&component)) {
        item.caption = control->Caption();
        item.visible = control->Showing();
        const TRect r = control->DeviceRect(dpi);
        item.left = r.left;
        item.top = r.top;
        item.width = r.Width();
        item.height = r.Height();
        // The reported colour is the font's, not the background's.
        item.color = control->Font().color.ToRgb();
        if (const auto* button = dynamic_cast<const TBmpButton*>(control)) {
            item.down = button->Down();
        }
    } else {
        item.caption = component.GetStringProperty("Caption");
    }
    out.push_back(std::move(item));
    for (const core::TComponent* child : component.Components()) {
        Collect(*child, dpi, out);
    }
}

// Depth-first search by name, case-insensitive like FindComponent.
core::TComponent* FindDeep(core::TComponent& root, std::string_view name) {
    // A match that FindComponent reports at this level wins over one deeper in the tree. Deeper
    // matches are then taken from the first child, in order, whose subtree has the name, so with
    // duplicate names the result depends on tree order.
    if (core::TComponent* direct = root.FindComponent(name)) {
        return direct;
    }
    for (core::TComponent* child : root.Components()) {
        if (core::TComponent* found = FindDeep(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Menu and button texts compare without their access-key markers and case.
bool SameCaption(std::string_view caption, std::string_view wanted) {
    std::string plain(caption);
    // Strips every marker, not just the first: "&Save" becomes "Save" and then equals "save".
    plain.erase(std::remove(plain.begin(), plain.end(), '&'), plain.end());
    // The second comparison accepts the raw caption too, because the item list reports menu and
    // button texts with their markers still in place.
    return core::SameText(plain, wanted) || core::SameText(caption, wanted);
}

// Parses a decimal int that must fill the whole text. "12" gives 12 and "-1" gives -1, while
// "12a", " 3", "+3", an empty text and a value too large for int all give nothing.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Right and bottom are exclusive, so the differences are the sizes: left 10 and right 110 give a
// width of 100.
void SetBounds(automation::TItem& item, const RECT& r) {
    item.left = r.left;
    item.top = r.top;
    item.width = r.right - r.left;
    item.height = r.bottom - r.top;
}

void AddOpenMenu(std::vector<automation::TItem>& out) {
    const auto items = OpenMenuItems();
    // No value means no menu is open, which adds nothing to the list and is not an error.
    if (!items) {
        return;
    }
    for (std::size_t i = 0; i < items->size(); ++i) {
        const TOpenMenuItem& entry = (*items)[i];
        automation::TItem item;
        item.name = "MenuItem" + std::to_string(i);
        item.className = "TMenuItem";
        item.caption = entry.text;
        item.visible = true;
        SetBounds(item, entry.bounds);
        item.enabled = entry.enabled;
        item.checked = entry.checked;
        // The id is the zero-based position, the same number ChooseFromOpenMenu accepts when no
        // text matches. The third entry is listed as MenuItem2 with id 2.
        item.id = static_cast<int>(i);
        out.push_back(std::move(item));
    }
}

// Appends the open dialog as one item, followed by an item for each button and one for the check
// box if it has one. All of it comes from the record kept while the dialog runs, so button texts
// are those of the record and not read from the window.
void AddOpenDialog(HWND owner, std::vector<automation::TItem>& out) {
    const TOpenDialog* dialog = OpenDialog();
    if (dialog == nullptr) {
        return;
    }
    const bool task = dialog->kind == TOpenDialog::TKind::TaskDialog;
    const std::string prefix = task ? "TaskDialog" : "MessageBox";
    automation::TItem item;
    item.name = prefix;
    item.className = task ? "TTaskDialog" : "TMessageBox";
    item.caption = dialog->title;
    // The record can exist without a window: for a task dialog, TaskDialogEvents fills the handle
    // in on creation and clears it on destruction. The handle is therefore tested before each use.
    item.visible = dialog->window != nullptr && IsWindowVisible(dialog->window);
    RECT r{};
    if (dialog->window != nullptr && GetWindowRect(dialog->window, &r)) {
        // Treats the RECT as its two corner points and converts both from screen coordinates to
        // the owner's client area. If the rectangle cannot be read, the item keeps its default
        // bounds.
        MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&r), 2);
        SetBounds(item, r);
    }
    item.instruction = dialog->instruction;
    item.content = dialog->content;
    item.footer = dialog->footer;
    out.push_back(std::move(item));
    for (const TDialogButton& button : dialog->buttons) {
        automation::TItem b;
        // The id is part of the name, so the first custom button of a task dialog becomes
        // TaskDialogButton100 and a message box's OK becomes MessageBoxButton1.
        b.name = prefix + "Button" + std::to_string(button.id);
        b.className = "TDialogButton";
        b.caption = button.text;
        b.visible = true;
        b.enabled = true;
        b.id = button.id;
        out.push_back(std::move(b));
    }
    // The check box gets no id of its own, since PressInOpenDialog reaches it through its text
    // alone.
    if (dialog->checkBoxText) {
        automation::TItem box;
        box.name = prefix + "CheckBox";
        box.className = "TDialogCheckBox";
        box.caption = *dialog->checkBoxText;
        box.visible = true;
        box.checked = dialog->checkBoxChecked;
        out.push_back(std::move(box));
    }
}

std::string ChooseFromOpenMenu(std::string_view wanted) {
    const auto items = OpenMenuItems();
    if (!items) {
        return automation::ErrorAnswer("no menu is open");
    }
    // A text names an item before a number gives its position.
    std::optional<int> position;
    // The loop stops at the first match, so of two entries with the same text the upper one is
    // chosen.
    for (std::size_t i = 0; i < items->size() && !position; ++i) {
        if (SameCaption((*items)[i].text, wanted)) {
            position = static_cast<int>(i);
        }
    }
    if (!position) {
        // With entries "10", "20" and "30", a request for "20" picks position 1 by its text, while
        // "2" matches no text and picks position 2, the entry "30".
        position = WholeNumber(wanted);
    }
    // WholeNumber lets negative values through, so both ends of the range are checked before the
    // position is used.
    if (!position || *position < 0 || *position >= static_cast<int>(items->size())) {
        return automation::ErrorAnswer("the menu has no item " + std::string(wanted));
    }
    return ChooseMenuItem(*position)
               ? automation::OkAnswer()
               : automation::ErrorAnswer("menu item " + std::string(wanted) + " is disabled");
}

// Resolves the wanted text in three steps: a button id, a button text, then the check box text.
// The first step that matches decides.
std::string PressInOpenDialog(std::string_view wanted) {
    const TOpenDialog* dialog = OpenDialog();
    if (dialog == nullptr) {
        return automation::ErrorAnswer("no dialog is open");
    }
    // An id names a button before a text does; the check box is named by its text.
    std::optional<int> id;
    // A number that is no button's id is not an error yet. It goes on to the text comparison, so a
    // button captioned "5" can still be pressed.
    if (const auto number = WholeNumber(wanted)) {
        for (const TDialogButton& button : dialog->buttons) {
            if (button.id == *number) {
                id = button.id;
            }
        }
    }
    // Skipped when an id was found above, and ends at the first button with a matching text.
    for (std::size_t i = 0; i < dialog->buttons.size() && !id; ++i) {
        if (SameCaption(dialog->buttons[i].text, wanted)) {
            id = dialog->buttons[i].id;
        }
    }
    if (id) {
        return PressDialogButton(*id) ? automation::OkAnswer()
                                      : automation::ErrorAnswer("the dialog cannot be reached");
    }
    // Tried last, so a button with the same text as the check box takes precedence. The press
    // toggles the box and does not set a particular state.
    if (dialog->checkBoxText && SameCaption(*dialog->checkBoxText, wanted)) {
        return ToggleDialogCheckBox() ? automation::OkAnswer()
                                      : automation::ErrorAnswer("the check box cannot be reached");
    }
    return automation::ErrorAnswer("the dialog has no button " + std::string(wanted));
}

}  // namespace

// The form's tree comes first, then an open menu, then an open dialog. Only the parts that exist
// at this moment are listed.
std::vector<automation::TItem> TFormWindow::AutomationList() {
    std::vector<automation::TItem> items;
    Collect(form_, form_.Dpi(), items);
    AddOpenMenu(items);
    AddOpenDialog(window_.Handle(), items);
    return items;
}

bool TFormWindow::AutomationClick(std::string_view name) {
    // The cast gives null both for an unknown name and for a component that is not a control, so
    // one test covers them and the answer is false.
    auto* control = dynamic_cast<TControl*>(FindDeep(form_, name));
    // A control that is hidden or disabled is refused, as a user could not click it either.
    if (!control || !control->Showing() || !control->Enabled()) {
        return false;
    }
    // The same call a press and release on the control end in.
    control->Click();
    return true;
}

// Has three outcomes: no value for an unknown name, false for a component that is not a control or
// is hidden, and true only when the control is showing and the window itself is visible.
std::optional<bool> TFormWindow::AutomationVisible(std::string_view name) {
    core::TComponent* component = FindDeep(form_, name);
    if (!component) {
        return std::nullopt;
    }
    const auto* control = dynamic_cast<const TControl*>(component);
    return control && control->Showing() && IsWindowVisible(window_.Handle());
}

// Turns one request into one answer text. Requests about the form use the component tree, and the
// menu and dialog requests use the records of what is open over it.
std::string TFormWindow::AnswerAutomation(const automation::TRequest& request) {
    switch (request.kind) {
        case automation::TRequestKind::List: {
            std::string payload;
            for (const auto& item : AutomationList()) {
                // Each item takes one line, ended by a newline, including the last.
                payload += automation::FormatItem(item);
                payload += '\n';
            }
            return automation::OkAnswer(payload);
        }
        case automation::TRequestKind::Click:
            // Looked up separately because AutomationClick answers false for a missing name as
            // well as for an unclickable control, and the two get different error texts.
            if (!FindDeep(form_, request.name)) {
                return automation::ErrorAnswer("no component named " + request.name);
            }
            return AutomationClick(request.name)
                       ? automation::OkAnswer()
                       : automation::ErrorAnswer(request.name + " cannot be clicked");
        case automation::TRequestKind::Screenshot:
            return window_.SaveScreenshot(request.path)
                       ? automation::OkAnswer()
                       : automation::ErrorAnswer("could not write " + request.path);
        case automation::TRequestKind::WaitVisible: {
            // Checks once and answers at once. Nothing here waits for the control to appear.
            const auto visible = AutomationVisible(request.name);
            if (!visible) {
                return automation::ErrorAnswer("no component named " + request.name);
            }
            return *visible ? automation::OkAnswer()
                            : automation::ErrorAnswer(TAutomationServer::kNotVisible);
        }
        case automation::TRequestKind::MenuChoose:
            return ChooseFromOpenMenu(request.name);
        case automation::TRequestKind::DialogPress:
            return PressInOpenDialog(request.name);
        case automation::TRequestKind::Set: {
            core::TComponent* component = FindDeep(form_, request.name);
            if (!component) {
                return automation::ErrorAnswer("no component named " + request.name);
            }
            // The same property setter the language files and the designer's values go through.
            return component->SetStringProperty(request.property, request.value)
                       ? automation::OkAnswer()
                       : automation::ErrorAnswer(request.name + " has no property " + request.property);
        }
        case automation::TRequestKind::Quit:
            // Open menus and dialogs end as if cancelled, so the handlers that opened them finish
            // before the close command runs. Answer first; the close command follows once this
            // message has been handled and the modal loops have ended.
            CancelModalLoops();
            PostMessageW(window_.Handle(), WM_CLOSE, 0, 0);
            return automation::OkAnswer();
    }
    // Reached only by a request kind that none of the cases handles.
    return automation::ErrorAnswer("unknown request");
}

}  // namespace ui::win32
