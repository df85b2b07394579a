#pragma once
// The scheduled check is selected by a command-line argument "DEVICE=<serial number>".
#include <string>
#include <vector>

namespace app {

// Serial number from the first argument that starts with "DEVICE=" in any letter case: the text
// after its first 7 characters, unchanged. Later such arguments are ignored. Empty when there is
// none or the first one is bare "DEVICE=" (both mean an interactive start).
std::string FindDeviceArgument(const std::vector<std::string>& arguments);

}  // namespace app
