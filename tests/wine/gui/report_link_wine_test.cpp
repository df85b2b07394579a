// The report link clicked through the automation pipe in both languages: the file appears in the
// data folder's Reports folder as UTF-8 with byte-order mark and CR LF, in the language of the
// window, and Explorer is started with the file selected.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "platform/win32/handles.h"
#include "platform/win32/wide.h"
#include "wine/program_under_test.h"
#include "wine/started_processes.h"

namespace {

constexpr unsigned kStartTimeoutMs = 60000;
constexpr unsigned kRequestTimeoutMs = 60000;

std::wstring ReportsFolder() {
    wchar_t appData[MAX_PATH]{};
    SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData);
    return std::wstring(appData).append(L"\\Brevant Software\\Quillon\\Reports\\");
}

// The newest report in the folder, with its write time.
std::optional<std::pair<std::wstring, ULONGLONG>> NewestReport() {
    std::optional<std::pair<std::wstring, ULONGLONG>> newest;
    WIN32_FIND_DATAW found{};
    platform::win32::UniqueFind find(
        FindFirstFileW((ReportsFolder() + L"System Report *.html").c_str(), &found));
    if (!find) {
        return newest;
    }
    do {
        const ULONGLONG time =
            (ULONGLONG{found.ftLastWriteTime.dwHighDateTime} << 32) | found.ftLastWriteTime.dwLowDateTime;
        if (!newest || time > newest->second) {
            newest = std::make_pair(ReportsFolder() + found.cFileName, time);
        }
    } while (FindNextFileW(find.Get(), &found));
    return newest;
}

ULONGLONG Now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return (ULONGLONG{now.dwHighDateTime} << 32) | now.dwLowDateTime;
}

std::string ReadAll(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReportLinkWine : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(program_.Start()); }

    void TearDown() override {
        for (const auto& started : testing_crash::StartedBy(program_.ProcessId())) {
            if (started.commandLine.find(L"/select,") != std::wstring::npos) {
                testing_crash::EndProcess(started.id);  // an Explorer window a failed check left
            }
        }
        program_.End();
    }

    ui::automation::TAnswer Ask(const std::string& request) {
        return program_.Ask(request, kRequestTimeoutMs);
    }

    // The Explorer process the click started, waited for and ended; its command line. The desktop
    // process Wine starts for the first window of a session is an Explorer too: only one asked to
    // select a file counts.
    std::optional<std::wstring> ExplorerCommandLine() {
        for (int i = 0; i < 120; ++i) {
            for (const auto& started : testing_crash::StartedBy(program_.ProcessId())) {
                if (started.exe == L"explorer.exe" &&
                    started.commandLine.find(L"/select,") != std::wstring::npos) {
                    testing_crash::EndProcess(started.id);
                    return started.commandLine;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return std::nullopt;
    }

    testing_wine::TProgramUnderTest program_;
};

TEST_F(ReportLinkWine, TheLinkWritesTheReportInTheWindowsLanguageAndSelectsItInExplorer) {
    ASSERT_TRUE(Ask("wait-visible RzPanelSystem " + std::to_string(kStartTimeoutMs)).ok);
    // German first: the window is left in English, as the other tests expect.
    for (const char* code : {"DE", "EN"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(Ask("click LabelLanguage").ok);
        ASSERT_TRUE(Ask(std::string("menu-choose ") + code).ok);
        const ULONGLONG before = Now() - 10'000'000;  // file times may round down to the second
        const auto click = Ask("click LabelReport");
        ASSERT_TRUE(click.ok) << click.payload;

        const auto explorer = ExplorerCommandLine();
        ASSERT_TRUE(explorer.has_value()) << "Explorer was not started";
        const auto report = NewestReport();
        ASSERT_TRUE(report && report->second >= before) << "no new report below the Reports folder";
        const std::wstring& path = report->first;
        wchar_t windows[MAX_PATH]{};
        GetWindowsDirectoryW(windows, MAX_PATH);
        const std::string commandLine = platform::win32::Narrow(*explorer);
        EXPECT_NE(commandLine.find(platform::win32::Narrow(std::wstring(windows).append(L"\\explorer.exe"))),
                  std::string::npos)
            << commandLine;
        EXPECT_NE(
            commandLine.find(std::string("/select,\"").append(platform::win32::Narrow(path)).append("\"")),
            std::string::npos)
            << commandLine;

        const std::string html = ReadAll(path);
        const std::string lang = code[0] == 'E' ? "en" : "de";
        EXPECT_EQ(
            html.rfind(
                std::string("\xEF\xBB\xBF<!DOCTYPE html>\r\n<html lang=\"").append(lang).append("\">\r\n"),
                0),
            0u)
            << html.substr(0, 80);
        std::size_t bareLineFeeds = 0;
        for (std::size_t i = 0; i < html.size(); ++i) {
            bareLineFeeds += html[i] == '\n' && (i == 0 || html[i - 1] != '\r');
        }
        EXPECT_EQ(bareLineFeeds, 0u) << "every line ends in CR LF";
        EXPECT_NE(html.find("</html>"), std::string::npos) << "the whole page";
    }
    EXPECT_TRUE(Ask("quit").ok);
    EXPECT_EQ(WaitForSingleObject(program_.Process(), 10000), WAIT_OBJECT_0);
}

}  // namespace
