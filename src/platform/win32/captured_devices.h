#pragma once
// Drives of a captured machine in place of this machine's: QUILLON_CAPTURED_DEVICES names the folder
// of a captured machine (its devices/ layout in tests/machines/README.md). Support replays the drives
// a user sent in; under Wine, whose disks report no serial number, it gives the Drives page and the
// scheduled drive check real drive answers to work on.
#include <memory>

#include "platform/device_io.h"

namespace platform::win32 {

inline constexpr const wchar_t* kCapturedDevicesVariable = L"QUILLON_CAPTURED_DEVICES";

// The captured drives when the variable names a folder, else nullptr (the machine's own drives).
// Device access then comes from stored answers only and is meant for one thread, as the Drives page
// and the scheduled check use it. An elevated program (the scheduled check at the highest run level)
// takes them only from inside its own folder: any program of the user could have set the variable
// and written a folder elsewhere.
std::unique_ptr<IDeviceIo> CapturedDevicesFromEnvironment(bool elevated);

}  // namespace platform::win32
