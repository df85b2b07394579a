#pragma once
// The adapters as the System page lists them: name and video memory, in the collector's order.
#include <cstdint>
#include <string>
#include <vector>

#include "inventory/display.h"

namespace inventory {

struct TGraphicsAdapterLine {
    std::string Name;
    std::uint64_t MemoryBytes = 0;
};

std::vector<TGraphicsAdapterLine> GraphicsAdapterLines(const TOrdex_Display& display);

}  // namespace inventory
