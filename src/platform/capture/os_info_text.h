#pragma once
// os.txt of a captured machine: the answers of the operating-system interface (IOsInfo and the parts
// of IEnvironment, IFileSystem, IFileVersions and IAutomation the operating-system inventory asks) as
// "key=value" lines, escaped like WMI rows. Keys and layout in tests/machines/README.md. One table of
// keys drives both the writer and the reader, so a key cannot be written without being read.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation.h"
#include "platform/environment.h"
#include "platform/fake/fake_platform.h"
#include "platform/file_system.h"
#include "platform/file_version.h"
#include "platform/os_info.h"

namespace platform::capture {

// The lines of everything the operating-system inventory asks. Shell folders are written for the
// CSIDL numbers in `csidls`; `automationDates` maps AutomationKey(...) to the value read. A key that
// would contain '=' or a line break (a path of that kind) is left out: the format cannot hold it.
std::string FormatOsInfo(const IOsInfo& os, const IEnvironment& environment, const IFileSystem* files,
                         const IFileVersions* versions, const std::vector<int>& csidls,
                         const std::map<std::string, double>& automationDates);

// Applies the lines to the in-memory machine. Unknown keys, malformed lines and values that are not
// numbers of the field's range where a number is expected are ignored; nothing throws.
void ApplyOsInfoText(fake::FakePlatform& machine, std::string_view text);

// A captured machine answers only what was captured: forgets the fake's default Windows 11 (version
// records, architecture, native version, product information, file versions) before os.txt or the
// registry fill them in.
void ClearOsAnswers(fake::FakePlatform& machine);

// Every key of the table; a key ending in '.' names a family ("metric." for "metric.86").
std::vector<std::string_view> OsInfoTextKeys();

}  // namespace platform::capture
