#include "inventory/logged_user.h"

#include "core/text.h"
#include "inventory/session_detection.h"

namespace inventory {

namespace {

// The session whose Explorer tells the interactive user when the session query gave nothing.
std::uint32_t ExplorerSession(const platform::IRegistry& registry, const platform::IEnvironment& environment,
                              std::uint32_t sessionId) {
    if (sessionId != kCurrentSessionId) {
        return sessionId;
    }
    std::uint32_t session = kCurrentSessionId;
    if (IsRemoteSession(registry, environment)) {
        session = environment.ProcessSessionId(environment.CurrentProcessId()).value_or(kCurrentSessionId);
    } else {
        session = environment.ActiveConsoleSessionId();
    }
    if (session == kCurrentSessionId) {
        // From Vista on, session 0 holds only services and the first user gets session 1.
        session = environment.OsMajorVersion() > 5 ? 1 : 0;
    }
    return session;
}

}  // namespace

std::string LoggedUserOfSession(const platform::IRegistry& registry,
                                const platform::IEnvironment& environment, std::uint32_t sessionId) {
    platform::AccountName account;
    if (auto fromSession = environment.SessionAccount(sessionId)) {
        account = std::move(*fromSession);
    }
    if (account.user.empty()) {
        if (auto fromExplorer =
                environment.ExplorerAccount(ExplorerSession(registry, environment, sessionId))) {
            account = std::move(*fromExplorer);
        }
    }
    if (account.user.empty()) {
        account.user = environment.UserName();
    }
    if (account.domain.empty()) {
        account.domain = environment.MachineDomain();
    }
    if (!account.user.empty() && !core::SameText(account.domain, environment.ComputerName())) {
        // Only an account the system can resolve is reported with its domain.
        std::string joined = account.user + "@" + account.domain;
        if (environment.LookupAccountSid(joined).starts_with("S-")) {
            return joined;
        }
    }
    return account.user;
}

}  // namespace inventory
