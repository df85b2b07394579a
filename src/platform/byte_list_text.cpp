/*
 * Writes bytes as comma-separated decimal numbers without spaces; an empty span gives an empty
 * string.
 */
#include "platform/byte_list_text.h"

#include <charconv>

namespace platform {

std::string ByteListText(std::span<const std::uint8_t> bytes) {
    std::string text;
    // A byte takes at most three digits and a comma, so this never needs to grow: 255,255 is 7
    // characters of the 8 reserved.
    text.reserve(bytes.size() * 4);
    char digits[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        const auto r = std::to_chars(digits, digits + sizeof digits, bytes[i]);
        text.append(digits, r.ptr);
    }
    return text;
}

}  // namespace platform
