#pragma once
// Tells screen readers about the painted control that has the keyboard focus. The window's controls
// are drawn, not child windows, so the window's own client object carries the focused control's
// name and value (Dynamic Annotation through the accessibility property service) and a focus event
// makes the reader announce it.
#include <windows.h>

#include <optional>
#include <string_view>

#include "platform/win32/com_types.h"
#include "platform/win32/handles.h"

struct IAccPropServices;

namespace ui::win32 {

class TAccessibleFocus {
  public:
    explicit TAccessibleFocus(HWND window);
    ~TAccessibleFocus();
    TAccessibleFocus(const TAccessibleFocus&) = delete;
    TAccessibleFocus& operator=(const TAccessibleFocus&) = delete;

    // The focused control's accessible name and value; raises the focus event on the window.
    void Announce(std::string_view name, std::string_view value);

  private:
    HWND window_;
    std::optional<platform::win32::ComScope> com_;  // set up on the first announcement, before the service
    platform::win32::ComPtr<IAccPropServices> services_;
    bool annotated_ = false;
    bool failed_ = false;  // the service could not be created: logged once, not asked again
};

}  // namespace ui::win32
