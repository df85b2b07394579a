/*
 * Turns raw device properties into text and GUID text into bytes, giving an empty result for input
 * of the wrong kind.
 */
#include "platform/device_setup.h"

#include <cstdio>

#include "core/byte_reader.h"
#include "core/text.h"

namespace platform {

std::string DevicePropertyText(const std::optional<DeviceProperty>& property) {
    if (!property || property->type != kDevPropTypeString) {
        return {};
    }
    return core::Utf16LeBytesToUtf8(property->data.data(), property->data.size());
}

std::string DevicePropertyGuidText(const std::optional<DeviceProperty>& property) {
    if (!property || property->type != kDevPropTypeGuid || property->data.size() != 16) {
        return {};
    }
    const core::ByteReader r(property->data);
    char text[40];
    // The first three groups are printed as numbers, the last eight bytes in stored order. The 38
    // characters and the terminator fit the buffer.
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", r.U32(0), r.U16(4),
                  r.U16(6), r.U8(8), r.U8(9), r.U8(10), r.U8(11), r.U8(12), r.U8(13), r.U8(14), r.U8(15));
    return text;
}

std::vector<std::uint8_t> GuidBytes(std::string_view text) {
    std::string hex;
    for (char c : text) {
        // Any character that is not a hex digit is skipped, wherever it stands; only the total of
        // 32 digits decides.
        if (core::HexDigitValue(c) >= 0) {
            hex += c;
        }
    }
    if (hex.size() != 32) {
        return {};
    }
    std::vector<std::uint8_t> raw(16);
    for (std::size_t i = 0; i < 16; ++i) {
        raw[i] = static_cast<std::uint8_t>(core::HexDigitValue(hex[2 * i]) * 16 +
                                           core::HexDigitValue(hex[2 * i + 1]));
    }
    // The first three groups are stored little-endian.
    std::vector<std::uint8_t> out = raw;
    // "{4D36E968-E325-..." starts as 4D 36 E9 68 E3 25 and becomes 68 E9 36 4D 25 E3. The last
    // eight bytes stay in place.
    out[0] = raw[3], out[1] = raw[2], out[2] = raw[1], out[3] = raw[0];
    out[4] = raw[5], out[5] = raw[4];
    out[6] = raw[7], out[7] = raw[6];
    return out;
}

}  // namespace platform
