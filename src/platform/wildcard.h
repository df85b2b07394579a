#pragma once
#include <string_view>

namespace platform {

// Windows-style wildcard match of a file name: '*' any run, '?' one character, no case;
// "*.*" matches every name. Used to filter directory listings so that 8.3 short names, which
// FindFirstFile also matches, never let a "*.ini" pattern return "x.inix".
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace platform
