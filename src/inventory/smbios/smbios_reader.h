#pragma once
// The SMBIOS table reader: holds one raw structure table, indexes its structures and reads values
// and strings at table positions. Every read is bounded by the table: a position outside it gives 0
// or an empty text, whatever the structures' own lengths claim.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace inventory {

struct TSMBIOSHeader {
    std::uint8_t MajorVersion = 0;
    std::uint8_t MinorVersion = 0;
    std::uint8_t DmiRevision = 0;
    std::uint32_t Length = 0;  // byte length of the structure table
};

struct TSMBIOSTableHeader {
    std::uint8_t Typ = 0;
    std::uint8_t Length = 0;  // formatted area, header included
    std::uint16_t Handle = 0;
};

struct TSMBIOSTable {
    TSMBIOSTableHeader Header;
    std::uint32_t Offset = 0;  // position of the structure in the table data
    std::string Name;
    std::int32_t Index = 0;  // ordinal among the structures of the same type, from 0
};

inline constexpr std::uint8_t kSmbiosEndOfTable = 127;

class TSMBIOS {
  public:
    // Takes a table and its version, then indexes it.
    void LoadTable(const TSMBIOSHeader& header, std::vector<std::uint8_t> table);
    void Clear();

    const std::vector<std::uint8_t>& Data() const { return data_; }
    const TSMBIOSHeader& Header() const { return header_; }
    std::uint8_t MajorVersion() const { return header_.MajorVersion; }
    std::uint8_t MinorVersion() const { return header_.MinorVersion; }
    std::uint8_t DMIRevision() const { return header_.DmiRevision; }
    std::size_t Size() const { return data_.size(); }
    // The table version is at least major.minor.
    bool VersionAtLeast(unsigned major, unsigned minor) const {
        return header_.MajorVersion > major ||
               (header_.MajorVersion == major && header_.MinorVersion >= minor);
    }

    std::size_t TableCount() const { return index_.size(); }
    const std::vector<TSMBIOSTable>& Tables() const { return index_; }
    // The entry at `index`, or an all-zero entry.
    TSMBIOSTable GetTable(std::size_t index) const;
    // Position in the index of the structure of type `typ` with ordinal `index`; -1 when none.
    int FindTableIndex(std::uint8_t typ, int index) const;
    TSMBIOSTable FindTableRecord(std::uint8_t typ, int index) const;
    // Number of structures of one type.
    int CountOfType(std::uint8_t typ) const;

    std::uint8_t GetAddressByteValue(std::size_t address) const;
    char GetAddressCharValue(std::size_t address) const;
    std::uint16_t GetAddressWordValue(std::size_t address) const;
    std::uint32_t GetAddressDWORDValue(std::size_t address) const;
    std::uint64_t GetAddressQWORDValue(std::size_t address) const;
    // `size` bytes from `address`; empty when they do not all lie inside the table.
    std::vector<std::uint8_t> GetAddressArrayValue(std::size_t address, std::size_t size) const;
    // String number `index` (from 1) of the string set starting at `address` (a structure's Offset +
    // Length), each byte taken as the character of the same code; empty for 0 or past the set.
    std::string GetAddressString(std::size_t address, std::size_t index) const;

  private:
    void Walk();

    std::vector<std::uint8_t> data_;
    TSMBIOSHeader header_;
    std::vector<TSMBIOSTable> index_;
};

// Name of a structure type: "OEM-specific" from 128 on, "Unknown" for a type not in the name table.
std::string GetTableName(std::uint8_t typ);

// The structure walk over any bytes: one entry per structure that lies wholly inside them. It stops
// at the end-of-table structure, at a structure shorter than its 4-byte header, and at a structure
// whose formatted area or string set runs past the end.
std::vector<TSMBIOSTable> WalkSmbiosStructures(std::span<const std::uint8_t> data);

}  // namespace inventory
