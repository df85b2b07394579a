#pragma once
// Names of the report and minidump pairs in the crash folder and the rule that keeps the folder
// small: the ten newest pairs stay, older ones go.
#include <cstdint>
#include <string>
#include <vector>

namespace crash {

inline constexpr std::size_t kKeptCrashReports = 10;
inline constexpr char kCrashFolderName[] = "Crashes\\";

struct TLocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// "yyyy-mm-dd hh:nn:ss", as shown in the report.
std::string FormatReportTime(const TLocalTime& t);
// "Crash yyyy-mm-dd hh-nn-ss-zzz pid": sorts by time, and two processes never share a name.
std::string CrashFileStem(const TLocalTime& t, std::uint32_t processId);
inline std::string ReportFileName(const std::string& stem) {
    return stem + ".txt";
}
inline std::string DumpFileName(const std::string& stem) {
    return stem + ".dmp";
}

// Of the file names found in the crash folder, those to delete so that at most `keep` events
// remain (newest kept). A report and its dump count as one event; files that are no crash file
// of ours are never named.
std::vector<std::string> CrashFilesToDelete(const std::vector<std::string>& names,
                                            std::size_t keep = kKeptCrashReports);

}  // namespace crash
