/*
 * Names the report, stores it and shows it in Explorer. WriteReportFile creates the folder first
 * and returns the failed step with its path, or the full path on success. That path is what
 * ShowInExplorer takes as its file.
 */
#include "report/report_writer.h"

#include "report/html_report.h"

namespace report {

// Hyphens separate the time parts because Windows file names cannot contain colons.
std::string ReportFileName(core::DateTime now) {
    return "System Report " + FormatDateTimePattern("yyyy-mm-dd hh-nn-ss", now) + ".html";
}

std::string ReportFolder(const std::string& appDataDir) {
    return appDataDir + "Reports\\";
}

TWriteResult WriteReportFile(platform::IFileSystem& files, const std::string& folder, const std::string& name,
                             std::string_view document) {
    std::string withoutSlash = folder;
    while (!withoutSlash.empty() && withoutSlash.back() == '\\') {
        withoutSlash.pop_back();
    }
    if (!files.CreateDirectories(withoutSlash)) {
        return {TWriteFailure::wfFolder, withoutSlash};
    }
    const std::string path = withoutSlash + "\\" + name;
    // The UTF-8 byte order mark goes in front, so the document must not bring its own.
    std::string bytes = "\xEF\xBB\xBF";
    bytes.append(document);
    if (!files.WriteFile(path, bytes)) {
        return {TWriteFailure::wfFile, path};
    }
    return {TWriteFailure::wfNone, path};
}

std::string ExplorerPath(const platform::IEnvironment& environment) {
    std::string folder = environment.WindowsDirectory();
    if (folder.empty()) {
        folder = "C:\\Windows";
    }
    if (folder.back() != '\\') {
        folder += '\\';
    }
    return folder + "explorer.exe";
}

// The quotes keep a path with spaces together.
std::string ExplorerSelectArguments(const std::string& file) {
    return "/select,\"" + file + "\"";
}

bool ShowInExplorer(platform::IProcessLauncher& launcher, const platform::IEnvironment& environment,
                    const std::string& file) {
    return launcher.ShellStart(ExplorerPath(environment), ExplorerSelectArguments(file));
}

}  // namespace report
