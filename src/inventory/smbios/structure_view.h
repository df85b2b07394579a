#pragma once
// One indexed structure of a table, read by offsets within its formatted area. A field that lies past
// the structure's own length reads as 0 (or an empty text): older firmware writes shorter structures
// than the table version promises, and the bytes after the formatted area are its strings.
#include <cstdint>
#include <string>

#include "inventory/smbios/smbios_reader.h"

namespace inventory {

class StructureView {
  public:
    StructureView(const TSMBIOS& reader, const TSMBIOSTable& entry) : reader_(reader), entry_(entry) {}

    std::uint8_t Length() const { return entry_.Header.Length; }
    std::uint8_t Typ() const { return entry_.Header.Typ; }
    bool Has(std::size_t offset, std::size_t width) const { return offset + width <= entry_.Header.Length; }

    std::uint8_t Byte(std::size_t offset) const {
        return Has(offset, 1) ? reader_.GetAddressByteValue(entry_.Offset + offset) : 0;
    }
    std::uint16_t Word(std::size_t offset) const {
        return Has(offset, 2) ? reader_.GetAddressWordValue(entry_.Offset + offset) : 0;
    }
    std::uint32_t Dword(std::size_t offset) const {
        return Has(offset, 4) ? reader_.GetAddressDWORDValue(entry_.Offset + offset) : 0;
    }
    std::uint64_t Qword(std::size_t offset) const {
        return Has(offset, 8) ? reader_.GetAddressQWORDValue(entry_.Offset + offset) : 0;
    }
    // The string whose number is the byte at `offset`.
    std::string String(std::size_t offset) const { return StringNumber(Byte(offset)); }
    std::string StringNumber(std::size_t number) const {
        return reader_.GetAddressString(entry_.Offset + entry_.Header.Length, number);
    }

  private:
    const TSMBIOS& reader_;
    const TSMBIOSTable& entry_;
};

}  // namespace inventory
