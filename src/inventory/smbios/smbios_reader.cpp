/*
 * Turns a raw SMBIOS table into an index of its structures and answers bounded reads by position.
 * LoadTable stores the bytes and then runs the walk, which records each structure's offset, type
 * name and ordinal within its type. Lookups search that index; the value and string readers work
 * on absolute positions in the same bytes, so a caller adds a structure's Offset itself. The index
 * describes the current bytes only, and the two must be replaced together.
 */
#include "inventory/smbios/smbios_reader.h"

#include <array>

#include "inventory/smbios/smbios_type_names.h"

namespace inventory {
namespace {

constexpr std::size_t kHeaderSize = 4;

// Position just past the two zero bytes that end the string set starting at `strings`; 0 when the
// bytes end first.
std::size_t EndOfStringSet(std::span<const std::uint8_t> data, std::size_t strings) {
    // A structure without strings still has both zeros, so the result is then strings + 2. A found
    // end is at least 2, which leaves 0 free to mean failure.
    for (std::size_t p = strings; p + 1 < data.size(); ++p) {
        if (data[p] == 0 && data[p + 1] == 0) {
            return p + 2;
        }
    }
    return 0;
}

// `width` bytes at `address`, little-endian; 0 when they do not all lie inside the data.
std::uint64_t ReadLittleEndian(const std::vector<std::uint8_t>& data, std::size_t address,
                               std::size_t width) {
    // Comparing the remaining size with the width, rather than adding width to address, keeps a
    // huge address from wrapping past the check.
    if (address > data.size() || data.size() - address < width) {
        return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        // The cast comes before the shift because a byte would promote to int, too narrow for
        // shifts of 32 and more.
        value |= static_cast<std::uint64_t>(data[address + i]) << (8 * i);
    }
    return value;
}

}  // namespace

std::vector<TSMBIOSTable> WalkSmbiosStructures(std::span<const std::uint8_t> data) {
    std::vector<TSMBIOSTable> index;
    // One running ordinal per possible type byte, so the third structure of a type gets Index 2.
    std::array<int, 256> perType{};
    std::size_t position = 0;
    while (position + kHeaderSize <= data.size()) {
        TSMBIOSTable entry;
        entry.Header.Typ = data[position];
        entry.Header.Length = data[position + 1];
        entry.Header.Handle = static_cast<std::uint16_t>(data[position + 2] | (data[position + 3] << 8));
        // A length below 4 could not even cover the header just read. The other test keeps the
        // string search from starting beyond the data.
        if (entry.Header.Length < kHeaderSize || position + entry.Header.Length > data.size()) {
            break;
        }
        const std::size_t next = EndOfStringSet(data, position + entry.Header.Length);
        if (next == 0) {
            break;
        }
        // The entry is completed only after both checks, so a structure cut off by the end of the
        // data never enters the index or uses up an ordinal.
        entry.Offset = static_cast<std::uint32_t>(position);
        entry.Name = GetTableName(entry.Header.Typ);
        entry.Index = perType[entry.Header.Typ]++;
        index.push_back(std::move(entry));
        // The test looks at the stored copy, since entry has been moved from. The end-of-table
        // structure is itself indexed.
        if (index.back().Header.Typ == kSmbiosEndOfTable) {
            break;
        }
        position = next;
    }
    return index;
}

void TSMBIOS::LoadTable(const TSMBIOSHeader& header, std::vector<std::uint8_t> table) {
    data_ = std::move(table);
    header_ = header;
    Walk();
}

void TSMBIOS::Clear() {
    data_.clear();
    header_ = {};
    index_.clear();
}

void TSMBIOS::Walk() {
    index_ = WalkSmbiosStructures(data_);
    // Bytes after the end-of-table structure are no part of the table.
    if (!index_.empty() && index_.back().Header.Typ == kSmbiosEndOfTable) {
        // The walk does not return where it stopped, so the end is found again from the last
        // entry. Trimming removes only bytes behind that structure, so the offsets in the index
        // stay valid.
        const auto& last = index_.back();
        const std::size_t end = EndOfStringSet(data_, last.Offset + last.Header.Length);
        if (end != 0 && end < data_.size()) {
            data_.resize(end);
        }
    }
}

TSMBIOSTable TSMBIOS::GetTable(std::size_t index) const {
    return index < index_.size() ? index_[index] : TSMBIOSTable{};
}

// Both numbers must match: type 17 with ordinal 1 is the second memory device, wherever it stands
// in the table.
int TSMBIOS::FindTableIndex(std::uint8_t typ, int index) const {
    for (std::size_t i = 0; i < index_.size(); ++i) {
        if (index_[i].Header.Typ == typ && index_[i].Index == index) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A miss gives a blank entry whose type 0 is also a real type. Header.Length tells them apart, as
// it is at least 4 in an indexed entry.
TSMBIOSTable TSMBIOS::FindTableRecord(std::uint8_t typ, int index) const {
    const int i = FindTableIndex(typ, index);
    return i < 0 ? TSMBIOSTable{} : index_[static_cast<std::size_t>(i)];
}

int TSMBIOS::CountOfType(std::uint8_t typ) const {
    int count = 0;
    for (const auto& entry : index_) {
        count += entry.Header.Typ == typ ? 1 : 0;
    }
    return count;
}

std::uint8_t TSMBIOS::GetAddressByteValue(std::size_t address) const {
    return address < data_.size() ? data_[address] : 0;
}

char TSMBIOS::GetAddressCharValue(std::size_t address) const {
    return static_cast<char>(GetAddressByteValue(address));
}

std::uint16_t TSMBIOS::GetAddressWordValue(std::size_t address) const {
    return static_cast<std::uint16_t>(ReadLittleEndian(data_, address, 2));
}

std::uint32_t TSMBIOS::GetAddressDWORDValue(std::size_t address) const {
    return static_cast<std::uint32_t>(ReadLittleEndian(data_, address, 4));
}

std::uint64_t TSMBIOS::GetAddressQWORDValue(std::size_t address) const {
    return ReadLittleEndian(data_, address, 8);
}

std::vector<std::uint8_t> TSMBIOS::GetAddressArrayValue(std::size_t address, std::size_t size) const {
    // All or nothing: a range that is only partly inside gives an empty result, not a shortened
    // one.
    if (address > data_.size() || data_.size() - address < size) {
        return {};
    }
    return {data_.begin() + static_cast<std::ptrdiff_t>(address),
            data_.begin() + static_cast<std::ptrdiff_t>(address + size)};
}

std::string TSMBIOS::GetAddressString(std::size_t address, std::size_t index) const {
    if (index == 0) {
        return {};
    }
    std::size_t p = address;
    // Skip the strings before the wanted one; an empty string ends the set.
    for (std::size_t n = 1; n < index; ++n) {
        // For the bytes "AB", 0, "CD", 0, 0, index 2 moves p from 0 to 3 and yields "CD". Index 3
        // reaches the closing zero at 6 and yields an empty text.
        if (p >= data_.size() || data_[p] == 0) {
            return {};
        }
        while (p < data_.size() && data_[p] != 0) {
            ++p;
        }
        // Steps over the terminator. This may leave p beyond the data, which the next bounds check
        // catches.
        ++p;
    }
    std::string text;
    for (; p < data_.size() && data_[p] != 0; ++p) {
        const std::uint8_t c = data_[p];
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            // Codes from 0x80 up become two UTF-8 bytes: 0xE9 is written as C3 A9. The text can
            // therefore be longer than its bytes in the table.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

std::string GetTableName(std::uint8_t typ) {
    if (typ >= 128) {
        return "OEM-specific";
    }
    for (const auto& row : kSmbiosTypeNames) {
        if (row.Typ == typ) {
            return std::string(row.Name);
        }
    }
    return "Unknown";
}

}  // namespace inventory
