/*
 * Declares a stateless ISystemControl: one privilege switch and one connectivity query.
 */
#pragma once
#include "platform/system_control.h"

namespace platform::win32 {

class Win32SystemControl : public ISystemControl {
  public:
    bool EnableFirmwarePrivilege() override;
    bool IsInternetConnected() const override;
};

}  // namespace platform::win32
