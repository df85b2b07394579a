/*
 * Maps a Windows build number to its release name by exact match in a fixed table, falling back to
 * the caller's registry text for a build not listed.
 */
#include "inventory/os/display_version.h"

#include <array>
#include <utility>

namespace inventory {
namespace {

// Builds are unique but names are not: 19045 and 22621 are both "22H2", so a name cannot be turned
// back into a build.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 19> kBuildNames = {{
    {26200, "25H2"},       {26100, "24H2"},        {22631, "23H2"},       {19045, "22H2"},
    {22621, "22H2"},       {19044, "21H2"},        {22000, "21H2"},       {19043, "21H1"},
    {19042, "20H2"},       {19041, "20H1"},        {18363, "19H2"},       {18362, "19H1"},
    {17763, "Redstone 5"}, {17134, "Redstone 4"},  {16299, "Redstone 3"}, {15063, "Redstone 2"},
    {14393, "Redstone"},   {10586, "Threshold 2"}, {10240, "Threshold"},
}};

}  // namespace

std::string DisplayVersionForBuild(std::uint32_t build, std::string_view registryText) {
    for (const auto& [number, name] : kBuildNames) {
        if (number == build) {
            return std::string(name);
        }
    }
    return std::string(registryText);
}

}  // namespace inventory
