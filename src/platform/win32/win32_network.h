#pragma once
#include <mutex>

#include "platform/network.h"

namespace platform::win32 {

// Winsock (version 1.1) is started by the first call that needs it, from any thread, and ended with
// the object: a program that never asks the network does not load it.
class Win32Network : public INetwork {
  public:
    Win32Network();
    ~Win32Network() override;
    Win32Network(const Win32Network&) = delete;
    Win32Network& operator=(const Win32Network&) = delete;

    std::optional<std::string> LocalHostName() const override;
    std::optional<std::vector<std::string>> ResolveIPv4(const std::string& hostName) const override;

  private:
    bool Started() const;

    mutable std::once_flag startOnce_;
    mutable bool started_ = false;
};

}  // namespace platform::win32
