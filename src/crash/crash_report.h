#pragma once
// The plain-text crash report: a pure function of the collected facts, so that its layout, the
// module lookup and the removal of secrets are the same on every platform and tested natively.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crash/crash_facts.h"

namespace crash {

// The module whose range holds the address, and the address's offset into it.
struct TModuleOffset {
    std::string name;  // file name without folder
    std::uint64_t offset = 0;
};
std::optional<TModuleOffset> FindModule(const std::vector<TModuleInfo>& modules, std::uint64_t address);

// "module.dll+0x1a2b" or, outside every module, the bare address "0x00007ff6...".
std::string DescribeAddress(const std::vector<TModuleInfo>& modules, std::uint64_t address);

// The name of well-known exception codes ("access violation"); empty for others.
std::string_view ExceptionCodeName(std::uint32_t code);
std::string_view KindName(TCrashKind kind);

// Removes what must never leave the machine in a report: product keys (five groups of five
// letters or digits), values of password-, token- and key-like settings ("password=...",
// "Authorization: ..."), and user names and passwords inside URLs.
std::string RedactSecrets(std::string_view text);

// The report, lines ended with CR LF. Every text that came from outside the reporter (exception
// message, symbols, module paths, log lines) passes RedactSecrets.
std::string ComposeCrashReport(const TCrashFacts& facts);

}  // namespace crash
