#pragma once
// Process-wide switches and states the program asks the system about.
namespace platform {

class ISystemControl {
  public:
    virtual ~ISystemControl() = default;
    // Enables "SeSystemEnvironmentPrivilege" in the process token (firmware variables).
    virtual bool EnableFirmwarePrivilege() = 0;
    // InternetGetConnectedState.
    virtual bool IsInternetConnected() const = 0;
};

}  // namespace platform
