#pragma once
// In-memory firmware: tables by provider and identifier, UEFI variables by namespace and name.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "platform/firmware.h"

namespace platform::fake {

// "{GUID}:Name" with the GUID in upper case: the key of one variable.
inline std::string FirmwareVariableKey(std::string_view guid, std::string_view name) {
    std::string key = core::UpperCase(guid);
    key += ':';
    key.append(name);
    return key;
}

class FakeFirmware : public IFirmware {
  public:
    // False: the table calls are unavailable (as on systems before they existed).
    bool tablesAvailable = true;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint8_t>> tables;
    std::map<std::string, FirmwareVariable> variables;  // by FirmwareVariableKey
    // The last error of a variable that is not in `variables`: ERROR_INVALID_FUNCTION says the
    // firmware is not UEFI. Nullopt: the call is unavailable.
    std::optional<std::uint32_t> missingVariableError = kErrorInvalidFunction;

    std::optional<std::vector<std::uint8_t>> GetSystemFirmwareTable(std::uint32_t provider,
                                                                    std::uint32_t tableId) const override {
        if (!tablesAvailable) {
            return std::nullopt;
        }
        const auto it = tables.find({provider, tableId});
        return it == tables.end() ? std::vector<std::uint8_t>{} : it->second;
    }

    std::optional<std::vector<std::uint32_t>> EnumSystemFirmwareTables(
        std::uint32_t provider) const override {
        if (!tablesAvailable) {
            return std::nullopt;
        }
        std::vector<std::uint32_t> ids;
        for (const auto& [key, bytes] : tables) {
            if (key.first == provider) {
                ids.push_back(key.second);
            }
        }
        return ids;
    }

    std::optional<FirmwareVariable> ReadFirmwareVariable(std::string_view name, std::string_view guid,
                                                         std::size_t size) const override {
        const auto it = variables.find(FirmwareVariableKey(guid, name));
        if (it == variables.end()) {
            if (!missingVariableError) {
                return std::nullopt;
            }
            return FirmwareVariable{{}, *missingVariableError};
        }
        FirmwareVariable answer = it->second;
        if (answer.lastError == 0 && size > 0 && answer.data.size() > size) {
            answer.data.resize(size);
        }
        return answer;
    }
};

}  // namespace platform::fake
