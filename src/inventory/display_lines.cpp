#include "inventory/display_lines.h"

namespace inventory {

std::vector<TGraphicsAdapterLine> GraphicsAdapterLines(const TOrdex_Display& display) {
    std::vector<TGraphicsAdapterLine> lines;
    for (const TDisplayAdapter& adapter : display.Adapters()) {
        // The stored size is the unsigned byte count the driver wrote.
        lines.push_back({adapter.Name, static_cast<std::uint64_t>(adapter.Memory)});
    }
    return lines;
}

}  // namespace inventory
