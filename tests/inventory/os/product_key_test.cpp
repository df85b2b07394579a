/*
 * Checks DecodeProductKey by hiding a known key in a binary blob and expecting the same text back.
 * Encode drops the dashes, turns an N into a leading position digit when asked to, packs the
 * digits through DigitsToBytes and writes the 15 bytes where the decoder looks for them. The last
 * test needs no encoder: it feeds pseudo-random blobs and checks only the shape of the result.
 */
#include "inventory/os/product_key.h"

#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <string>
#include <vector>

namespace inventory {
namespace {

// Inverse of the decoder: the 25 key digits (most significant first) as a 15-byte little-endian number.
std::array<std::uint8_t, 15> DigitsToBytes(const std::string& digits) {
    std::array<std::uint8_t, 15> n{};
    for (char c : digits) {
        unsigned carry = static_cast<unsigned>(kProductKeyDigits.find(c));
        // The carry runs from the lowest byte to the highest. What is left after the last byte is
        // dropped, which loses nothing for 25 digits because 24^25 is below 2^115 and the array
        // holds 120 bits.
        for (auto& b : n) {  // n = n * 24 + digit
            const unsigned v = b * 24u + carry;
            b = static_cast<std::uint8_t>(v & 0xFF);
            carry = v >> 8;
        }
    }
    return n;
}

std::string Undash(const std::string& key) {
    std::string s;
    for (char c : key) {
        if (c != '-') {
            s += c;
        }
    }
    return s;
}

// Builds a DigitalProductId of `size` bytes holding `key` in the form the decoder expects.
std::vector<std::uint8_t> Encode(const std::string& key, std::size_t size, bool win8Form) {
    std::string digits = Undash(key);
    bool flag = false;
    if (win8Form) {
        const auto n = digits.find('N');
        if (n != std::string::npos) {
            flag = true;
            digits.erase(n, 1);
            // One character is erased and one inserted, so there are 25 digits again. In
            // VK7JG-NPHTM-... the N is at index 5, so the digit with value 5 goes first.
            digits.insert(digits.begin(), kProductKeyDigits[n]);  // first digit = position of the N
        }
    }
    auto bytes = DigitsToBytes(digits);
    if (flag) {
        // This is bit 115 of the number, the first one that 25 base-24 digits can never reach, so
        // the flag does not disturb the key.
        bytes[14] |= 0x08;
    }
    // The filler is not zero, so reading at a wrong offset gives another key instead of one that
    // looks like an empty field.
    std::vector<std::uint8_t> blob(size, 0xEE);
    // 823 is 808 + 15, the smallest blob with room for the key at the later offset.
    const std::size_t offset = size > 164 && size >= 823 ? 808 : 52;  // short blobs hold it at 52 anyway
    std::copy(bytes.begin(), bytes.end(), blob.begin() + static_cast<std::ptrdiff_t>(offset));
    return blob;
}

TEST(ProductKey, ClassicFormRoundTripAtOffset52) {
    const std::string key = "BCDFG-HJKMP-QRTVW-XY234-6789B";
    EXPECT_EQ(DecodeProductKey(Encode(key, 164, false), false), key);
}

TEST(ProductKey, Win8FormWithNMarker) {
    for (const std::string key : {"NBCDF-GHJKM-PQRTV-WXY23-46789", "BBNBB-BBBBB-BBBBB-BBBBB-BBBBB",
                                  "VK7JG-NPHTM-C97JM-9MPGT-3V66T", "W269N-WFGWX-YVC9B-4J6C9-T83GX"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(DecodeProductKey(Encode(key, 1272, true), true), key);  // > 164 bytes: offset 808
        EXPECT_EQ(DecodeProductKey(Encode(key, 164, true), true), key);
    }
}

TEST(ProductKey, OffsetSwitchesAbove164Bytes) {
    const std::string key = "BCDFG-HJKMP-QRTVW-XY234-6789B";
    auto small = Encode(key, 164, false);
    auto large = Encode(key, 165, false);  // key at 52, but 165 bytes make the decoder look at 808
    EXPECT_EQ(DecodeProductKey(small, false), key);
    EXPECT_EQ(DecodeProductKey(large, false), "");
    EXPECT_EQ(DecodeProductKey(Encode(key, 823, false), false), key);
    EXPECT_EQ(DecodeProductKey(std::vector<std::uint8_t>(66, 0), false), "");  // 52 + 15 does not fit
}

TEST(ProductKey, AnyBlobGivesFiveGroupsOfFive) {
    const std::regex shape("^[BCDFGHJKMPQRTVWXY2346789N]{5}(-[BCDFGHJKMPQRTVWXY2346789N]{5}){4}$");
    std::uint32_t seed = 12345;
    for (int i = 0; i < 200; ++i) {
        std::vector<std::uint8_t> blob(164);
        for (auto& b : blob) {
            // The fixed seed makes each run use the same blobs. The product wraps modulo 2^32, and
            // bits 16 to 23 are taken because the low bits of such a generator repeat after few
            // steps.
            seed = seed * 1103515245u + 12345u;
            b = static_cast<std::uint8_t>(seed >> 16);
        }
        for (bool win8 : {false, true}) {
            const std::string key = DecodeProductKey(blob, win8);
            EXPECT_TRUE(std::regex_match(key, shape)) << key;
        }
    }
}

}  // namespace
}  // namespace inventory
