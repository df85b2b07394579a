#pragma once
// Case-insensitive ordering of names (ASCII folding, like the registry and file names on Windows).
#include <string>
#include <string_view>

#include "core/text.h"

namespace platform::fake {

struct TextLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            const char ca = Upper(a[i]);
            const char cb = Upper(b[i]);
            if (ca != cb) {
                return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
            }
        }
        return a.size() < b.size();
    }

  private:
    static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
};

}  // namespace platform::fake
