#pragma once
// An in-memory registry: one key tree per root, names compared without regard to case, sub-keys
// enumerated in name order and values in the order they were first written (as Windows does).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/text_less.h"
#include "platform/registry.h"

namespace platform::fake {

class FakeRegistry : public IRegistry {
  public:
    // FILETIME stamped on every key that is created or written (2020-01-01 00:00:00 UTC).
    static constexpr std::uint64_t kDefaultWriteTime = 132223104000000000ULL;

    FakeRegistry();

    bool KeyExists(RegRoot root, std::string_view path) const override;
    std::optional<RegValue> ReadValue(RegRoot root, std::string_view path,
                                      std::string_view name) const override;
    std::vector<std::string> EnumKeys(RegRoot root, std::string_view path) const override;
    std::vector<std::string> EnumValues(RegRoot root, std::string_view path) const override;
    std::optional<std::uint64_t> LastWriteTime(RegRoot root, std::string_view path) const override;

    bool CreateKey(RegRoot root, std::string_view path) override;
    bool WriteValue(RegRoot root, std::string_view path, std::string_view name,
                    const RegValue& value) override;
    bool DeleteValue(RegRoot root, std::string_view path, std::string_view name) override;
    bool DeleteKey(RegRoot root, std::string_view path) override;

    // Sets the last-write time of an existing key; false when the key is missing.
    bool SetLastWriteTime(RegRoot root, std::string_view path, std::uint64_t fileTime);
    // The stamp given to keys created or written from now on.
    std::uint64_t writeTime = kDefaultWriteTime;
    // A key stamped 0 has no known last-write time (LastWriteTime answers nullopt), as in a captured
    // machine whose times were not recorded.

    // Test helper: creates the key if needed and writes the value.
    void Set(RegRoot root, std::string_view path, std::string_view name, const RegValue& value);

  private:
    struct Key {
        std::string name;  // as first written
        std::map<std::string, std::unique_ptr<Key>, TextLess> subKeys;
        std::vector<std::pair<std::string, RegValue>> values;  // first-write order
        std::uint64_t lastWrite = 0;
    };

    const Key* Find(RegRoot root, std::string_view path) const;
    Key* Find(RegRoot root, std::string_view path);

    std::array<Key, 5> roots_;
};

}  // namespace platform::fake
