#pragma once
#include "platform/network.h"

namespace platform::win32 {

// Winsock is started (version 1.1) for the object's lifetime.
class Win32Network : public INetwork {
  public:
    Win32Network();
    ~Win32Network() override;
    Win32Network(const Win32Network&) = delete;
    Win32Network& operator=(const Win32Network&) = delete;

    std::optional<std::string> LocalHostName() const override;
    std::optional<std::vector<std::string>> ResolveIPv4(const std::string& hostName) const override;

  private:
    bool started_ = false;
};

}  // namespace platform::win32
