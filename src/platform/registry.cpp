/*
 * Converts between the raw typed bytes of an IRegistry value and C++ values. The readers fetch a
 * value once through ReadValue, and all but ReadBinary and ValueExists check its type before
 * decoding, so a wrong type looks the same to the caller as a missing value. The Make functions
 * lay out the bytes that the readers expect, and WriteString and WriteDword hand them to
 * WriteValue. Nothing is kept between calls.
 */
#include "platform/registry.h"

#include "core/byte_reader.h"
#include "core/text.h"

namespace platform {
namespace {

bool IsStringType(RegType type) {
    return type == RegType::String || type == RegType::ExpandString;
}

}  // namespace

std::optional<std::string> ReadString(const IRegistry& reg, RegRoot root, std::string_view path,
                                      std::string_view name) {
    const auto value = reg.ReadValue(root, path, name);
    if (!value || !IsStringType(value->type)) {
        return std::nullopt;
    }
    return core::Utf16LeBytesToUtf8(value->data.data(), value->data.size());
}

std::optional<std::uint32_t> ReadDword(const IRegistry& reg, RegRoot root, std::string_view path,
                                       std::string_view name) {
    const auto value = reg.ReadValue(root, path, name);
    // The type does not guarantee the length, as the registry stores whatever size the writer
    // gave. Fewer than 4 bytes count as no value, and bytes past the fourth are ignored.
    if (!value || value->type != RegType::Dword || value->data.size() < 4) {
        return std::nullopt;
    }
    return core::ByteReader(value->data).U32(0);
}

std::optional<std::uint64_t> ReadQword(const IRegistry& reg, RegRoot root, std::string_view path,
                                       std::string_view name) {
    const auto value = reg.ReadValue(root, path, name);
    if (!value || value->type != RegType::Qword || value->data.size() < 8) {
        return std::nullopt;
    }
    return core::ByteReader(value->data).U64(0);
}

std::optional<std::vector<std::string>> ReadMultiString(const IRegistry& reg, RegRoot root,
                                                        std::string_view path, std::string_view name) {
    const auto value = reg.ReadValue(root, path, name);
    if (!value || value->type != RegType::MultiString) {
        return std::nullopt;
    }
    std::vector<std::string> items;
    std::u16string current;
    const auto& d = value->data;
    // Steps through whole UTF-16 units, so an odd last byte is dropped: 5 bytes give the units at
    // 0 and 2.
    for (std::size_t i = 0; i + 1 < d.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(d[i] | (d[i + 1] << 8));
        if (unit == 0) {
            if (current.empty()) {
                break;  // the empty string that ends the list
            }
            items.push_back(core::Utf16ToUtf8(current));
            current.clear();
        } else {
            current += unit;
        }
    }
    // Data without its closing zeros still yields its last item: "a", 0, "b" returns both.
    if (!current.empty()) {
        items.push_back(core::Utf16ToUtf8(current));
    }
    return items;
}

std::optional<std::vector<std::uint8_t>> ReadBinary(const IRegistry& reg, RegRoot root, std::string_view path,
                                                    std::string_view name) {
    auto value = reg.ReadValue(root, path, name);
    if (!value) {
        return std::nullopt;
    }
    // The type is left unchecked on purpose of the contract; moving the bytes out of the local
    // value avoids copying them.
    return std::move(value->data);
}

bool ValueExists(const IRegistry& reg, RegRoot root, std::string_view path, std::string_view name) {
    return reg.ReadValue(root, path, name).has_value();
}

RegValue MakeString(std::string_view text, RegType type) {
    return {type, core::Utf8ToUtf16LeBytes(text, true)};
}

RegValue MakeDword(std::uint32_t value) {
    RegValue v{RegType::Dword, {}};
    // Lowest byte first, whatever the host's own order: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) {
        v.data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    return v;
}

RegValue MakeQword(std::uint64_t value) {
    RegValue v{RegType::Qword, {}};
    for (int i = 0; i < 8; ++i) {
        v.data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    return v;
}

RegValue MakeMultiString(const std::vector<std::string>& items) {
    RegValue v{RegType::MultiString, {}};
    for (const auto& item : items) {
        const auto bytes = core::Utf8ToUtf16LeBytes(item, true);
        v.data.insert(v.data.end(), bytes.begin(), bytes.end());
    }
    // One more zero unit closes the list, so no items at all gives just these two bytes. Items
    // must not be empty, because ReadMultiString takes an empty string as the end.
    v.data.push_back(0);
    v.data.push_back(0);
    return v;
}

RegValue MakeBinary(std::vector<std::uint8_t> bytes) {
    return {RegType::Binary, std::move(bytes)};
}

bool WriteString(IRegistry& reg, RegRoot root, std::string_view path, std::string_view name,
                 std::string_view text) {
    // The key must exist already, since WriteValue does not create it and returns false.
    return reg.WriteValue(root, path, name, MakeString(text));
}

bool WriteDword(IRegistry& reg, RegRoot root, std::string_view path, std::string_view name,
                std::uint32_t value) {
    return reg.WriteValue(root, path, name, MakeDword(value));
}

}  // namespace platform
