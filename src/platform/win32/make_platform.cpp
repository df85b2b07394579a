/*
 * Wraps the Win32 platform in an owner whose interface needs no Windows header; the bundle comes
 * from the platform object held inside.
 */
#include "platform/win32/make_platform.h"

#include "platform/win32/win32_platform.h"

namespace platform::win32 {
namespace {

class Owner : public PlatformOwner {
  public:
    platform::Platform Get() override { return platform_.Get(); }

  private:
    Win32Platform platform_;
};

}  // namespace

std::unique_ptr<PlatformOwner> MakeWin32Platform() {
    return std::make_unique<Owner>();
}

}  // namespace platform::win32
