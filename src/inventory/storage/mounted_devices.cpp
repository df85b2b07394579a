/*
 * Turns one registry value into readable device text in two stages: the data's length picks a
 * decoding, then prefixes and separators are normalised. GuidText from the storage answer decoders
 * formats both GUID forms.
 */
#include "inventory/storage/mounted_devices.h"

#include <cstdio>

#include "core/text.h"
#include "inventory/storage/storage_answers.h"

namespace inventory::storage {
namespace {

std::string BytesAsCharacters(std::span<const std::uint8_t> data) {
    return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

}  // namespace

std::string DecodeMountedDevice(std::span<const std::uint8_t> data) {
    std::string text;
    if (data.size() >= 33) {
        // An odd last byte is dropped to keep whole UTF-16 units, so 35 bytes are decoded as 34.
        text = core::Utf16LeBytesToUtf8(data.data(), data.size() - data.size() % 2);
        while (!text.empty() && text.back() == '\0') {
            text.pop_back();
        }
    } else if (data.size() == 12) {
        // Bytes 4-7 stay zero. GuidText prints the first group reversed, so signature bytes 78 56
        // 34 12 give "{12345678-0000-0000-...".
        std::uint8_t guid[16] = {data[0], data[1], data[2], data[3]};
        for (int i = 0; i < 8; ++i) {
            guid[8 + i] = data[4 + static_cast<std::size_t>(i)];
        }
        text = GuidText(guid);
    } else {
        text = BytesAsCharacters(data);
    }
    if (text.rfind("DMIO:ID:", 0) == 0 && data.size() >= 24) {
        text = "DMIO:ID:" + GuidText(data.subspan(8, 16));
    }
    if (text.rfind("???", 0) == 0) {
        text = BytesAsCharacters(data);
    }
    for (std::string_view marker : {"\\??\\", "\\#??#", "_??_", "#??#"}) {
        const auto at = text.find(marker);
        if (at != std::string::npos) {
            text.erase(0, at + marker.size());
            break;
        }
    }
    for (char& c : text) {
        if (c == '#') {
            c = '\\';
        }
    }
    return text;
}

}  // namespace inventory::storage
