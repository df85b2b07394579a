/*
 * Serves operating-system queries from public fields, mostly by returning them unchanged. The
 * version calls share one record and one availability switch, while the map-based calls report a
 * missing key as empty or, for metrics, as zero. Related answers are stored separately, so a test
 * that describes another system has to change each field that matters to it.
 */
#pragma once
// Operating-system answers as public members the test sets. Defaults describe a 64-bit
// Windows 11 Pro workstation, build 22631.
#include <map>
#include <string>
#include <vector>

#include "platform/fake/text_less.h"
#include "platform/os_info.h"

namespace platform::fake {

class FakeOsInfo : public IOsInfo {
  public:
    FakeOsInfo() {
        version.major = 10;
        version.minor = 0;
        version.build = 22631;
        version.platformId = kPlatformWin32Nt;
        version.productType = kProductTypeWorkstation;
        systemInfo.processorArchitecture = 9;
        systemInfo.numberOfProcessors = 8;
        systemInfo.pageSize = 4096;
    }

    OsVersionRecord version;  // both records; the basic one without the extended fields
    // False makes both BasicVersion and ExtendedVersion return nothing; NtVersion is not affected.
    bool versionAvailable = true;
    SystemInfoRecord systemInfo;
    std::optional<std::uint32_t> productInfo = 48;
    std::map<int, int> metrics;
    std::string systemDirectory = "C:\\Windows\\system32";
    // The top four bits are set in addition to the build, giving 0xF0005867; a reader gets 22631
    // only after clearing them. Changing version.build does not change this value.
    std::optional<NtVersionNumbers> ntVersion = NtVersionNumbers{10, 0, 0xF0000000u | 22631u};
    std::optional<ServerInfo> serverInfo;
    std::map<KnownFolder, std::string> knownFolders;
    std::map<std::string, std::string, TextLess> accountNames;    // sid -> account name
    std::map<std::string, std::string, TextLess> localUserNames;  // sid -> local user
    std::string processUserSid = "S-1-5-21-1-2-3-1001";
    std::vector<std::string> environment;
    std::uint16_t langId = 0x0407;
    std::optional<std::uint32_t> codeIntegrity;
    // Counted in FILETIME units of 100 ns: 36000000000 moves the time one hour forward, a negative
    // value moves it back.
    std::int64_t localOffsetFileTime = 0;  // added by FileTimeToLocal

    std::optional<OsVersionRecord> BasicVersion() const override {
        if (!versionAvailable) {
            return std::nullopt;
        }
        // Starts from a fresh record and copies five fields, so productType and the other extended
        // fields keep their defaults even when version has them set.
        OsVersionRecord basic;
        basic.major = version.major;
        basic.minor = version.minor;
        basic.build = version.build;
        basic.platformId = version.platformId;
        basic.csd = version.csd;
        return basic;
    }
    std::optional<OsVersionRecord> ExtendedVersion() const override {
        return versionAvailable ? std::optional(version) : std::nullopt;
    }
    SystemInfoRecord NativeSystemInfo() const override { return systemInfo; }
    std::optional<std::uint32_t> ProductInfo(std::uint32_t, std::uint32_t, std::uint32_t,
                                             std::uint32_t) const override {
        // The requested version numbers are ignored; the answer is the same for whichever version
        // is asked about.
        return productInfo;
    }
    int SystemMetric(int index) const override {
        const auto it = metrics.find(index);
        // An unset metric reads as 0, so a test needs to list only the metrics that differ from
        // it.
        return it == metrics.end() ? 0 : it->second;
    }
    std::string SystemDirectory() const override { return systemDirectory; }
    std::optional<NtVersionNumbers> NtVersion() const override { return ntVersion; }
    std::optional<ServerInfo> LocalServerInfo() const override { return serverInfo; }
    std::optional<std::string> KnownFolderPath(KnownFolder folder) const override {
        const auto it = knownFolders.find(folder);
        // A folder stored as an empty string still counts as an answer; only an absent key gives
        // nullopt.
        return it == knownFolders.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::string> AccountNameOfSid(std::string_view sid) const override {
        return Find(accountNames, sid);
    }
    std::optional<std::string> LocalUserNameOfSid(std::string_view sid) const override {
        return Find(localUserNames, sid);
    }
    std::string ProcessUserSid() const override { return processUserSid; }
    std::vector<std::string> EnvironmentStrings() const override { return environment; }
    std::uint16_t SystemDefaultLangId() const override { return langId; }
    std::optional<std::uint32_t> CodeIntegrityOptions() const override { return codeIntegrity; }
    std::uint64_t FileTimeToLocal(std::uint64_t fileTime) const override {
        // The sum is signed so that negative offsets work: 1000 with an offset of -300 gives 700.
        // A sum below zero would turn into a very large unsigned time.
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(fileTime) + localOffsetFileTime);
    }

  private:
    // Shared lookup for both account maps. TextLess accepts a string_view, so no temporary string
    // is built for the key.
    static std::optional<std::string> Find(const std::map<std::string, std::string, TextLess>& map,
                                           std::string_view key) {
        const auto it = map.find(key);
        return it == map.end() ? std::nullopt : std::optional(it->second);
    }
};

}  // namespace platform::fake
