#pragma once
// The registry as the program sees it: keys addressed by root + backslash path (case-insensitive),
// values as raw typed bytes exactly as RegQueryValueEx returns them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

enum class RegType : std::uint32_t {
    None = 0,
    String = 1,        // REG_SZ
    ExpandString = 2,  // REG_EXPAND_SZ
    Binary = 3,
    Dword = 4,
    DwordBigEndian = 5,
    Link = 6,
    MultiString = 7,
    ResourceList = 8,
    FullResourceDescriptor = 9,
    ResourceRequirementsList = 10,
    Qword = 11,
};

struct RegValue {
    RegType type = RegType::None;
    std::vector<std::uint8_t> data;  // strings are UTF-16 LE including their terminator(s)

    bool operator==(const RegValue&) const = default;
};

class IRegistry {
  public:
    virtual ~IRegistry() = default;

    virtual bool KeyExists(RegRoot root, std::string_view path) const = 0;
    virtual std::optional<RegValue> ReadValue(RegRoot root, std::string_view path,
                                              std::string_view name) const = 0;
    // Names of sub-keys / values in the order the store gives them; empty when the key is missing.
    virtual std::vector<std::string> EnumKeys(RegRoot root, std::string_view path) const = 0;
    virtual std::vector<std::string> EnumValues(RegRoot root, std::string_view path) const = 0;
    // FILETIME of the key's last write; nullopt when the key is missing.
    virtual std::optional<std::uint64_t> LastWriteTime(RegRoot root, std::string_view path) const = 0;

    // Creates the key and its missing parents; true when it exists afterwards.
    virtual bool CreateKey(RegRoot root, std::string_view path) = 0;
    // Writes into an existing key (false when the key is missing).
    virtual bool WriteValue(RegRoot root, std::string_view path, std::string_view name,
                            const RegValue& value) = 0;
    virtual bool DeleteValue(RegRoot root, std::string_view path, std::string_view name) = 0;
    // Deletes the key with all its sub-keys.
    virtual bool DeleteKey(RegRoot root, std::string_view path) = 0;
};

// Typed reads and writes over any IRegistry. A value of another type reads as nullopt.
std::optional<std::string> ReadString(const IRegistry& reg, RegRoot root, std::string_view path,
                                      std::string_view name);  // REG_SZ or REG_EXPAND_SZ (unexpanded)
std::optional<std::uint32_t> ReadDword(const IRegistry& reg, RegRoot root, std::string_view path,
                                       std::string_view name);
std::optional<std::uint64_t> ReadQword(const IRegistry& reg, RegRoot root, std::string_view path,
                                       std::string_view name);
std::optional<std::vector<std::string>> ReadMultiString(const IRegistry& reg, RegRoot root,
                                                        std::string_view path, std::string_view name);
std::optional<std::vector<std::uint8_t>> ReadBinary(const IRegistry& reg, RegRoot root, std::string_view path,
                                                    std::string_view name);  // data of any type
bool ValueExists(const IRegistry& reg, RegRoot root, std::string_view path, std::string_view name);

RegValue MakeString(std::string_view text, RegType type = RegType::String);
RegValue MakeDword(std::uint32_t value);
RegValue MakeQword(std::uint64_t value);
RegValue MakeMultiString(const std::vector<std::string>& items);
RegValue MakeBinary(std::vector<std::uint8_t> bytes);

bool WriteString(IRegistry& reg, RegRoot root, std::string_view path, std::string_view name,
                 std::string_view text);
bool WriteDword(IRegistry& reg, RegRoot root, std::string_view path, std::string_view name,
                std::uint32_t value);

}  // namespace platform
