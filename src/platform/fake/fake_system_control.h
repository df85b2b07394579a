/*
 * Answers both calls from flags set by the test and counts the privilege requests, including those
 * that are answered with failure.
 */
#pragma once
#include "platform/system_control.h"

namespace platform::fake {

class FakeSystemControl : public ISystemControl {
  public:
    bool privilegeResult = true;
    int privilegeCalls = 0;
    bool internetConnected = false;

    bool EnableFirmwarePrivilege() override {
        ++privilegeCalls;
        return privilegeResult;
    }
    bool IsInternetConnected() const override { return internetConnected; }
};

}  // namespace platform::fake
