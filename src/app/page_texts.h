#pragma once
// The texts the information pages show, as pure functions on collector values.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "inventory/cpu/features.h"
#include "inventory/smbios/firmware.h"
#include "platform/locale_format.h"
#include "platform/registry.h"

namespace app {

// Short date, then a blank and the long time unless the time is midnight, in the user's locale.
// A date of 0 is "no date" and gives empty text (the calendar's day zero would be a wrong date);
// without a locale formatter the text is empty too.
std::string DateTimeText(const platform::ILocaleFormat* locale, core::DateTime value);

// "3.4 Rev. 1", or "3.4" when the revision is 0.
std::string SmbiosVersionText(std::uint8_t major, std::uint8_t minor, std::uint8_t dmiRevision);
// The state's identifier without its prefix: "NotPresent", "Disabled", "Enabled".
std::string SecureBootText(inventory::TUEFISecureBoot state);
// The BIOS name, with " (UEFI)" on a UEFI machine.
std::string BiosText(const std::string& biosName, bool uefi);
// "%d x %d KB L1 + %d x %d KB L2 + %d x %d KB L3" of the six summary numbers.
std::string CacheText(const std::array<std::uint32_t, 6>& summary);
// The names of the features, joined with ", ".
std::string FeatureNamesText(const inventory::cpu::TCPUFeatureSet& features);

// One graphics adapter as the System page lists it.
struct TAdapterLine {
    std::string name;
    std::uint64_t memoryBytes = 0;
};
// "1. name (N MB)" + CR LF per adapter, N being the memory in whole MiB.
std::string GraphicsLinesText(const std::vector<TAdapterLine>& adapters);

// The configured page files of the PagingFiles value: type 1 split at line breaks, type 7 the UTF-16
// text split at NULs without empty pieces, any other type none.
std::vector<std::string> PageFileEntries(platform::RegType type, const std::vector<std::uint8_t>& data);
// The entries, each followed by CR LF.
std::string PageFilesText(const std::vector<std::string>& entries);

}  // namespace app
