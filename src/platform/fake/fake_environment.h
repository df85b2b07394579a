/*
 * Returns each answer straight from a field or looks it up in a map, with no call to the system.
 * The single values start with usable defaults, while the maps start empty, so variables,
 * sessions, accounts and identifiers are unknown until a test adds them. The fields are
 * independent: changing one does not adjust another.
 */
#pragma once
// An environment whose every answer is a public member the test sets.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/fake/text_less.h"

namespace platform::fake {

class FakeEnvironment : public IEnvironment {
  public:
    std::string userName = "Tester";
    std::string computerName = "TESTPC";
    std::string machineDomain = "WORKGROUP";
    std::map<std::string, std::string, TextLess> variables;
    std::string windowsDirectory = "C:\\Windows";
    std::uint32_t processId = 1000;
    // Until an entry is added, even the program's own process has no session.
    // processSessions[1000] = 1 puts the default process in the default console session.
    std::map<std::uint32_t, std::uint32_t> processSessions;  // process id -> session id
    std::uint32_t activeConsoleSession = 1;
    int remoteSessionMetric = 0;
    // Separate from the version record in FakePlatform::os: ApplyOsInfoText fills that one and
    // leaves this field alone.
    std::uint32_t osMajorVersion = 10;
    // The current session needs its own entry under 0xFFFFFFFF; it is not resolved to a real
    // session number.
    std::map<std::uint32_t, AccountName> sessionAccounts;      // 0xFFFFFFFF = current session
    std::map<std::uint32_t, AccountName> explorerAccounts;     // session id -> explorer owner
    std::map<std::string, std::string, TextLess> accountSids;  // account name -> "S-1-5-..."

    std::string UserName() const override { return userName; }
    std::string ComputerName() const override { return computerName; }
    std::string MachineDomain() const override { return machineDomain; }
    std::optional<std::string> GetVariable(std::string_view name) const override {
        // Searching with a string_view compiles because TextLess accepts other text types than the
        // map's key; a plain std::less<std::string> would not.
        const auto it = variables.find(name);
        return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::string WindowsDirectory() const override { return windowsDirectory; }
    std::uint32_t CurrentProcessId() const override { return processId; }
    std::optional<std::uint32_t> ProcessSessionId(std::uint32_t id) const override {
        return Lookup(processSessions, id);
    }
    std::uint32_t ActiveConsoleSessionId() const override { return activeConsoleSession; }
    int RemoteSessionMetric() const override { return remoteSessionMetric; }
    std::uint32_t OsMajorVersion() const override { return osMajorVersion; }
    std::optional<AccountName> SessionAccount(std::uint32_t sessionId) const override {
        return Lookup(sessionAccounts, sessionId);
    }
    std::optional<AccountName> ExplorerAccount(std::uint32_t sessionId) const override {
        return Lookup(explorerAccounts, sessionId);
    }
    std::string LookupAccountSid(std::string_view accountName) const override {
        const auto it = accountSids.find(accountName);
        // An unknown account gives an empty string, the failure answer of the interface, so an
        // entry with an empty value looks the same as no entry.
        return it == accountSids.end() ? std::string() : it->second;
    }

  private:
    // Serves the maps keyed by a 32-bit number and returns a copy, so the result stays valid when
    // the test changes the map.
    template <typename Map>
    static std::optional<typename Map::mapped_type> Lookup(const Map& map, std::uint32_t key) {
        const auto it = map.find(key);
        if (it == map.end()) {
            return std::nullopt;
        }
        return it->second;
    }
};

}  // namespace platform::fake
