/*
 * Declares the Windows source of the user's number separators.
 */
#pragma once
#include "platform/locale.h"

namespace platform::win32 {

class Win32Locale : public ILocale {
  public:
    core::TNumberSeparators UserNumberSeparators() override;
};

}  // namespace platform::win32
