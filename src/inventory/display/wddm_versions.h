#pragma once
// Display driver model versions (D3DKMT_DRIVERVERSION values) and their names; engine types of the
// node metadata (DXGK_ENGINE_TYPE) and theirs.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace inventory {

inline constexpr std::array<std::pair<std::uint32_t, std::string_view>, 18> kWddmVersions{{
    {1000, "1.0"},
    {1102, "1.1 (pre-release)"},
    {1105, "1.1"},
    {1200, "1.2"},
    {1300, "1.3"},
    {2000, "2.0"},
    {2100, "2.1"},
    {2200, "2.2"},
    {2300, "2.3"},
    {2400, "2.4"},
    {2500, "2.5"},
    {2600, "2.6"},
    {2700, "2.7"},
    {2800, "2.8"},
    {2900, "2.9"},
    {3000, "3.0"},
    {3100, "3.1"},
    {3200, "3.2"},
}};

// By engine type 1 to 8; type 0 ("other") carries the driver's own friendly name.
inline constexpr std::array<std::string_view, 9> kEngineTypeNames{
    "",     "3D",      "Video Decode", "Video Encode", "Video Processing", "Scene Assembly",
    "Copy", "Overlay", "Crypto",
};

}  // namespace inventory
