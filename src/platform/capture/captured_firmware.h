#pragma once
// Fills a fake firmware from the firmware/ folder of a captured machine (layout in
// platform/capture/firmware_capture.h). A machine without the folder has no table calls; a variable that was
// not captured reads as an unavailable call.
#include <filesystem>

#include "platform/fake/fake_firmware.h"

namespace platform::capture {

void LoadCapturedFirmware(fake::FakeFirmware& firmware, const std::filesystem::path& machineFolder);

}  // namespace platform::capture
