#pragma once
// The registry through the advapi32 functions, always in the 64-bit view. Values are read
// through the few keys read last, kept open (a kept key that was deleted is opened again).
#include "platform/registry.h"
#include "platform/win32/registry_key_pool.h"

namespace platform::win32 {

class Win32Registry : public IRegistry {
  public:
    bool KeyExists(RegRoot root, std::string_view path) const override;
    // An empty result covers a missing key, a missing value and a refused read alike.
    std::optional<RegValue> ReadValue(RegRoot root, std::string_view path,
                                      std::string_view name) const override;
    std::vector<std::string> EnumKeys(RegRoot root, std::string_view path) const override;
    std::vector<std::string> EnumValues(RegRoot root, std::string_view path) const override;
    std::optional<std::uint64_t> LastWriteTime(RegRoot root, std::string_view path) const override;

    bool CreateKey(RegRoot root, std::string_view path) override;
    // Does not create the key; call CreateKey first when it may be missing.
    bool WriteValue(RegRoot root, std::string_view path, std::string_view name,
                    const RegValue& value) override;
    bool DeleteValue(RegRoot root, std::string_view path, std::string_view name) override;
    bool DeleteKey(RegRoot root, std::string_view path) override;

  private:
    mutable TRegistryKeyPool keptKeys_;
};

}  // namespace platform::win32
