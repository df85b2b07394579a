#pragma once
// Registry keys kept open between reads. The collectors read many values of a few keys in turn
// (the firmware description, the current version, the device enumerations), and opening and
// closing the key for every value costs two more round trips to the system each time.
#include <windows.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/handles.h"

namespace platform::win32 {

class TRegistryKeyPool {
  public:
    // How many keys stay open at most; the one used longest ago is closed first.
    static constexpr std::size_t kCapacity = 8;

    // The kept key `path` below `root`, taken out of the pool: no other thread uses it until it is
    // given back. Empty when none is kept.
    UniqueKey Take(HKEY root, const std::wstring& path);
    // Keeps `key` (open for `path` below `root`) for the next reader.
    void Give(HKEY root, std::wstring path, UniqueKey key);
    std::size_t Size() const;

  private:
    struct Entry {
        HKEY root;
        std::wstring path;
        UniqueKey key;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // the one used last at the end
};

}  // namespace platform::win32
