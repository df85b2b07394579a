/*
 * Publishes the focused control's name and value on the window's client object and raises the
 * events that make a screen reader look at them. The first Announce sets up COM and the property
 * service, and later calls reuse them. If the service cannot be created, failed_ turns further
 * calls into no-ops.
 */
#include "ui/win32/accessible_focus.h"

#include <initguid.h>  // the property ids and class ids of oleacc.h are defined here

#include <oleacc.h>

#include <string>

#include "core/log.h"
#include "platform/win32/wide.h"

namespace ui::win32 {

namespace {

constexpr const char* kWhere = "Window: accessible focus";

}  // namespace

TAccessibleFocus::TAccessibleFocus(HWND window) : window_(window) {}

TAccessibleFocus::~TAccessibleFocus() {
    // Runs before the members are destroyed, so the service can still be called; services_ is then
    // released before com_, which was declared first. The window handle must still be valid.
    if (annotated_ && services_) {
        MSAAPROPID props[] = {PROPID_ACC_NAME, PROPID_ACC_VALUE};
        services_->ClearHwndProps(window_, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, props, 2);
    }
}

void TAccessibleFocus::Announce(std::string_view name, std::string_view value) {
    if (failed_ || window_ == nullptr) {
        return;
    }
    if (!services_) {
        // Only keyboard users reach this; the window's thread joins COM then, as a UI thread.
        com_.emplace(COINIT_APARTMENTTHREADED);
        const HRESULT created = CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                                 IID_IAccPropServices, services_.PutVoid());
        if (FAILED(created) || !services_) {
            failed_ = true;
            // The HRESULT is logged as an unsigned decimal: 0x80040154 appears as 2147746132.
            core::log::Warning(kWhere, "the accessibility property service is not available, error " +
                                           std::to_string(static_cast<unsigned long>(created)));
            return;
        }
    }
    const std::wstring wideName = platform::win32::Widen(name);
    const std::wstring wideValue = platform::win32::Widen(value);
    const DWORD client = static_cast<DWORD>(OBJID_CLIENT);
    const HRESULT named =
        services_->SetHwndPropStr(window_, client, CHILDID_SELF, PROPID_ACC_NAME, wideName.c_str());
    const HRESULT valued =
        services_->SetHwndPropStr(window_, client, CHILDID_SELF, PROPID_ACC_VALUE, wideValue.c_str());
    if (FAILED(named) || FAILED(valued)) {
        core::log::Warning(kWhere, "the focused control's name or value was not taken");
    }
    // Set even if one of the two properties was refused, so that the destructor clears the one
    // that was taken.
    annotated_ = true;
    // The events follow the properties, because a reader may ask for the name and value as soon as
    // it is notified.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_FOCUS, window_, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace ui::win32
