#pragma once
// Account look-ups behind the environment: session users, process owners, security identifiers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace platform::win32 {

// User and domain of a terminal-services session through WTSQuerySessionInformationW, found at
// run time in wtsapi32.dll; nullopt when it is missing or fails.
std::optional<AccountName> QuerySessionAccount(std::uint32_t sessionId);
// User and domain owning the access token of a process; nullopt when it cannot be opened.
std::optional<AccountName> ProcessOwner(std::uint32_t processId);
// "S-1-5-..." of an account name on the local machine; empty when unknown.
std::string AccountSidText(std::string_view accountName);

}  // namespace platform::win32
