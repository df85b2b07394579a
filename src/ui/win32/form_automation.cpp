// The automation requests answered on the main thread against the form's component tree.
#include "platform/win32/wide.h"
#include "ui/bmp_button.h"
#include "ui/win32/form_window.h"

namespace ui::win32 {
namespace {

void Collect(const core::TComponent& component, int dpi, std::vector<automation::TItem>& out) {
    automation::TItem item;
    item.name = component.Name();
    item.className = component.ClassName();
    if (const auto* control = dynamic_cast<const TControl*>(&component)) {
        item.caption = control->Caption();
        item.visible = control->Showing();
        const TRect r = control->DeviceRect(dpi);
        item.left = r.left;
        item.top = r.top;
        item.width = r.Width();
        item.height = r.Height();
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

}  // namespace

std::vector<automation::TItem> TFormWindow::AutomationList() {
    std::vector<automation::TItem> items;
    Collect(form_, form_.Dpi(), items);
    return items;
}

bool TFormWindow::AutomationClick(std::string_view name) {
    auto* control = dynamic_cast<TControl*>(FindDeep(form_, name));
    if (!control || !control->Showing() || !control->Enabled()) {
        return false;
    }
    // The same call a press and release on the control end in.
    control->Click();
    return true;
}

std::optional<bool> TFormWindow::AutomationVisible(std::string_view name) {
    core::TComponent* component = FindDeep(form_, name);
    if (!component) {
        return std::nullopt;
    }
    const auto* control = dynamic_cast<const TControl*>(component);
    return control && control->Showing() && IsWindowVisible(window_.Handle());
}

std::string TFormWindow::AnswerAutomation(const automation::TRequest& request) {
    switch (request.kind) {
        case automation::TRequestKind::List: {
            std::string payload;
            for (const auto& item : AutomationList()) {
                payload += automation::FormatItem(item);
                payload += '\n';
            }
            return automation::OkAnswer(payload);
        }
        case automation::TRequestKind::Click:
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
            const auto visible = AutomationVisible(request.name);
            if (!visible) {
                return automation::ErrorAnswer("no component named " + request.name);
            }
            return *visible ? automation::OkAnswer()
                            : automation::ErrorAnswer(TAutomationServer::kNotVisible);
        }
        case automation::TRequestKind::Quit:
            // Answer first; the close command follows once this message has been handled.
            PostMessageW(window_.Handle(), WM_CLOSE, 0, 0);
            return automation::OkAnswer();
    }
    return automation::ErrorAnswer("unknown request");
}

}  // namespace ui::win32
