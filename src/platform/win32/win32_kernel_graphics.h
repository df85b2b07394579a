#pragma once
#include <windows.h>

#include "platform/kernel_graphics.h"
#include "platform/win32/handles.h"

namespace platform::win32 {

// The D3DKMT calls of gdi32.dll, resolved once when the object is made: from the loaded module, else
// from gdi32 loaded out of System32. Any of them may be missing.
class Win32KernelGraphics : public IKernelGraphics {
  public:
    Win32KernelGraphics();

    bool CanOpenFromLuid() const override;
    std::optional<std::uint32_t> OpenAdapterFromLuid(AdapterLuid luid) const override;
    std::optional<std::vector<std::uint8_t>> QueryAdapterInfo(std::uint32_t adapter, std::uint32_t type,
                                                              std::vector<std::uint8_t> data) const override;
    std::optional<std::vector<std::uint8_t>> QueryAdapterStatistics(AdapterLuid luid) const override;
    void CloseAdapter(std::uint32_t adapter) const override;

  private:
    using Call = LONG(APIENTRY*)(void*);

    Unique<ModuleTraits> loaded_;  // only when gdi32 was not in the process yet
    Call openFromDeviceName_ = nullptr;
    Call openFromLuid_ = nullptr;
    Call queryAdapterInfo_ = nullptr;
    Call queryStatistics_ = nullptr;
    Call closeAdapter_ = nullptr;
};

}  // namespace platform::win32
