#pragma once
#include <cstdint>
#include <string>

#include "platform/environment.h"
#include "platform/registry.h"

namespace inventory {

inline constexpr std::uint32_t kCurrentSessionId = 0xFFFFFFFF;

// The user logged on to a terminal-services session (kCurrentSessionId: the current one): from the
// session information, else from the owner of that session's Explorer, else the caller's own user.
// A domain account that the system can resolve is returned as "user@domain".
std::string LoggedUserOfSession(const platform::IRegistry& registry,
                                const platform::IEnvironment& environment, std::uint32_t sessionId);

}  // namespace inventory
