#pragma once
// Small hand-made SMBIOS tables: each structure is its type, its formatted area after the 4-byte
// header, and its strings.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace smbios_test {

class TableBuilder {
  public:
    // `formatted` is everything after the header; the length byte is 4 + its size.
    TableBuilder& Add(std::uint8_t type, std::vector<std::uint8_t> formatted,
                      std::initializer_list<std::string> strings = {}) {
        bytes_.push_back(type);
        bytes_.push_back(static_cast<std::uint8_t>(4 + formatted.size()));
        bytes_.push_back(static_cast<std::uint8_t>(handle_ & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(handle_ >> 8));
        ++handle_;
        bytes_.insert(bytes_.end(), formatted.begin(), formatted.end());
        for (const auto& s : strings) {
            bytes_.insert(bytes_.end(), s.begin(), s.end());
            bytes_.push_back(0);
        }
        if (strings.size() == 0) {
            bytes_.push_back(0);
        }
        bytes_.push_back(0);
        return *this;
    }
    TableBuilder& Raw(std::vector<std::uint8_t> raw) {
        bytes_.insert(bytes_.end(), raw.begin(), raw.end());
        return *this;
    }
    TableBuilder& End() { return Add(127, {}); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
    std::uint16_t handle_ = 0;
};

// Formatted area of `size` bytes (after the header), zero-filled, with bytes set at absolute structure
// offsets (so offset 4 is the first byte after the header).
inline std::vector<std::uint8_t> Fields(std::size_t length,
                                        std::initializer_list<std::pair<std::size_t, std::uint8_t>> set) {
    std::vector<std::uint8_t> formatted(length - 4, 0);
    for (const auto& [offset, value] : set) {
        formatted.at(offset - 4) = value;
    }
    return formatted;
}

}  // namespace smbios_test
