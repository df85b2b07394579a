// The text files of a captured machine (os.txt, wmi/**/*.txt) come from other machines, attached to bug
// reports: every byte is hostile. Both are read by the same "Name=Value" parser; os.txt then goes
// through the table of keys into the in-memory machine.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/capture/machine_capture.h"
#include "platform/capture/os_info_text.h"
#include "platform/fake/fake_platform.h"

namespace {

using platform::fake::FakePlatform;

std::string Format(const FakePlatform& m) {
    std::vector<int> csidls;
    for (const auto& [csidl, folder] : m.files.specialFolders) {
        csidls.push_back(csidl);
    }
    const std::map<std::string, double> dates(m.automation.dates.begin(), m.automation.dates.end());
    return platform::capture::FormatOsInfo(m.os, m.environment, &m.files, &m.versions, csidls, dates);
}

std::unique_ptr<FakePlatform> Applied(std::string_view text) {
    auto m = std::make_unique<FakePlatform>();
    platform::capture::ClearOsAnswers(*m);
    platform::capture::ApplyOsInfoText(*m, text);
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // WMI rows: what the writer makes of parsed rows reads back to the same rows.
    const auto rows = platform::capture::ParseWmiRows(bytes);
    if (platform::capture::ParseWmiRows(platform::capture::FormatWmiRows(rows)) != rows) {
        __builtin_trap();
    }

    // os.txt: once read, the machine's answers written and read again give the same text.
    const std::string written = Format(*Applied(bytes));
    if (Format(*Applied(written)) != written) {
        __builtin_trap();
    }
    return 0;
}
