/*
 * Passes the owner to TComponent; the style starts with the header's defaults.
 */
#include "ui/hint_window.h"

namespace ui {

THintWindow::THintWindow(core::TComponent* owner) : TComponent(owner) {}

}  // namespace ui
