#pragma once
// Writing the report file and showing it in Explorer, through the platform seam.
#include <string>
#include <string_view>

#include "core/datetime.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/process_launcher.h"

namespace report {

// "System Report yyyy-mm-dd hh-nn-ss.html" of the local time: two reports in one second share it.
std::string ReportFileName(core::DateTime now);
// The data folder (with its trailing backslash) + "Reports\".
std::string ReportFolder(const std::string& appDataDir);

enum class TWriteFailure { wfNone, wfFolder, wfFile };

struct TWriteResult {
    TWriteFailure Failure = TWriteFailure::wfNone;
    std::string Path;  // the folder or file that could not be made; the file written otherwise
    bool operator==(const TWriteResult&) const = default;
};

// Creates the folder chain and writes the document as UTF-8 with a byte-order mark, replacing a file of
// the same name.
TWriteResult WriteReportFile(platform::IFileSystem& files, const std::string& folder, const std::string& name,
                             std::string_view document);

// Explorer by its full path in the Windows folder and its arguments selecting the file.
std::string ExplorerPath(const platform::IEnvironment& environment);
std::string ExplorerSelectArguments(const std::string& file);
bool ShowInExplorer(platform::IProcessLauncher& launcher, const platform::IEnvironment& environment,
                    const std::string& file);

}  // namespace report
