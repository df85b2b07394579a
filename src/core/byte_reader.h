#pragma once
// Bounds-checked little-endian reads over untrusted bytes. A read past the end gives 0 (or an
// empty result) and sets a sticky failure flag; nothing ever throws.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace core {

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Size() const { return bytes_.size(); }
    bool Failed() const { return failed_; }

    std::uint8_t U8(std::size_t offset) const { return static_cast<std::uint8_t>(Read(offset, 1)); }
    std::uint16_t U16(std::size_t offset) const { return static_cast<std::uint16_t>(Read(offset, 2)); }
    std::uint32_t U32(std::size_t offset) const { return static_cast<std::uint32_t>(Read(offset, 4)); }
    std::uint64_t U64(std::size_t offset) const { return Read(offset, 8); }
    std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }

    bool Has(std::size_t offset, std::size_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    // The sub-range, or an empty span (and failure) when it does not fit.
    std::span<const std::uint8_t> Sub(std::size_t offset, std::size_t length) const {
        if (!Has(offset, length)) {
            failed_ = true;
            return {};
        }
        return bytes_.subspan(offset, length);
    }
    // Raw 8-bit characters of a fixed-size field, up to the first NUL.
    std::string Ascii(std::size_t offset, std::size_t length) const {
        const auto field = Sub(offset, length);
        std::string out;
        for (std::uint8_t c : field) {
            if (c == 0) {
                break;
            }
            out += static_cast<char>(c);
        }
        return out;
    }

  private:
    std::uint64_t Read(std::size_t offset, std::size_t width) const {
        if (!Has(offset, width)) {
            failed_ = true;
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value |= static_cast<std::uint64_t>(bytes_[offset + i]) << (8 * i);
        }
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    mutable bool failed_ = false;
};

}  // namespace core
