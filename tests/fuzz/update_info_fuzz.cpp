// The update information arrives from the network: parse it and compare versions on any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "update/update_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const update::TUpdateInfo info = update::ParseUpdateInfo(text, "2.103");
    (void)update::OffersUpdate(info);
    (void)update::VersionNumber(text);
    (void)update::ParseHashLine(text);
    return 0;
}
