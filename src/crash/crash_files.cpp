#include "crash/crash_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>

namespace crash {
namespace {

constexpr std::string_view kPrefix = "Crash ";

// The stem of one of our files ("Crash ...", then ".txt" or ".dmp" in any letter case); empty
// for anything else.
std::string StemOf(const std::string& name) {
    if (name.size() <= kPrefix.size() + 4 || name.compare(0, kPrefix.size(), kPrefix) != 0) {
        return {};
    }
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != ".txt" && ext != ".dmp") {
        return {};
    }
    return name.substr(0, name.size() - 4);
}

}  // namespace

std::string FormatReportTime(const TLocalTime& t) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buffer;
}

std::string CrashFileStem(const TLocalTime& t, std::uint32_t processId) {
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "Crash %04d-%02d-%02d %02d-%02d-%02d-%03d %u", t.year, t.month,
                  t.day, t.hour, t.minute, t.second, t.millisecond, static_cast<unsigned>(processId));
    return buffer;
}

std::vector<std::string> CrashFilesToDelete(const std::vector<std::string>& names, std::size_t keep) {
    // Stems in time order: the time part has fixed width, so text order is time order.
    std::map<std::string, std::vector<std::string>> byStem;
    for (const auto& name : names) {
        if (auto stem = StemOf(name); !stem.empty()) {
            byStem[stem].push_back(name);
        }
    }
    std::vector<std::string> doomed;
    if (byStem.size() <= keep) {
        return doomed;
    }
    std::size_t surplus = byStem.size() - keep;
    for (auto& [stem, files] : byStem) {
        if (surplus == 0) {
            break;
        }
        doomed.insert(doomed.end(), files.begin(), files.end());
        --surplus;
    }
    return doomed;
}

}  // namespace crash
