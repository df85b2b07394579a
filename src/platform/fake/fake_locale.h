/*
 * Returns the number separators held in a public field, which tests can replace.
 */
#pragma once
#include "platform/locale.h"

namespace platform::fake {

class FakeLocale : public ILocale {
  public:
    core::TNumberSeparators separators{",", "."};  // German by default
    core::TNumberSeparators UserNumberSeparators() override { return separators; }
};

}  // namespace platform::fake
