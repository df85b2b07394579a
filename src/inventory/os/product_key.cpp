#include "inventory/os/product_key.h"

#include <array>

namespace inventory {
namespace {

constexpr std::size_t kKeyBytes = 15;

// One round of base-24 long division over the little-endian key bytes; returns the remainder.
unsigned DivideBy24(std::array<std::uint8_t, kKeyBytes>& key) {
    unsigned acc = 0;
    for (std::size_t i = kKeyBytes; i-- > 0;) {
        acc = acc * 256 + key[i];
        key[i] = static_cast<std::uint8_t>(acc / 24);
        acc %= 24;
    }
    return acc;
}

}  // namespace

std::string DecodeProductKey(std::span<const std::uint8_t> blob, bool win8OrLater) {
    // Newer blobs (DigitalProductId4-like layouts longer than 164 bytes) keep the key at 808.
    const std::size_t offset = blob.size() > 164 ? 808 : 52;
    if (blob.size() < offset + kKeyBytes) {
        return {};
    }
    std::array<std::uint8_t, kKeyBytes> key{};
    for (std::size_t i = 0; i < kKeyBytes; ++i) {
        key[i] = blob[offset + i];
    }

    std::string out;
    if (win8OrLater) {
        const bool flag = ((key[14] / 6) & 1) != 0;
        key[14] = static_cast<std::uint8_t>(key[14] & 0xF7);
        unsigned last = 0;
        for (int round = 0; round < 25; ++round) {
            last = DivideBy24(key);
            out.insert(out.begin(), kProductKeyDigits[last]);
        }
        if (flag) {
            // The first digit tells where the "N" belongs in the remaining 24.
            std::string rest = out.substr(1);
            const std::size_t at = last < rest.size() ? last : rest.size();
            out = rest.substr(0, at) + "N" + rest.substr(at);
        }
        for (std::size_t pos : {5u, 11u, 17u, 23u}) {
            if (out.size() >= pos + 1) {
                out.insert(pos, 1, '-');
            }
        }
    } else {
        for (int n = 29; n >= 1; --n) {
            if (n % 6 == 0) {
                out.insert(out.begin(), '-');
            } else {
                out.insert(out.begin(), kProductKeyDigits[DivideBy24(key)]);
            }
        }
    }
    return out;
}

}  // namespace inventory
