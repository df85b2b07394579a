/*
 * Picks the drive's serial number out of the command line, taking the cut length from the prefix
 * so both change together.
 */
#include "app/device_argument.h"

#include "core/text.h"

namespace app {

std::string FindDeviceArgument(const std::vector<std::string>& arguments) {
    constexpr std::string_view kPrefix = "DEVICE=";
    for (const std::string& argument : arguments) {
        if (core::StartsWithText(argument, kPrefix)) {
            return core::CharSuffixFrom(argument, kPrefix.size());
        }
    }
    return {};
}

}  // namespace app
