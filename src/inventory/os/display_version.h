#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace inventory {

// Release name of a known Windows build ("23H2", "Redstone 5", ...); for other builds the text the
// registry holds (empty when absent).
std::string DisplayVersionForBuild(std::uint32_t build, std::string_view registryText);

}  // namespace inventory
