// Writing the report file and asking Explorer to show it.
#include "report/report_writer.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_process_launcher.h"

namespace {

TEST(ReportWriter, FileNameOfTheCurrentSecond) {
    // The 400 milliseconds are dropped. Hyphens separate the time parts because Windows does not
    // allow a colon in a file name.
    EXPECT_EQ(report::ReportFileName(*core::EncodeDateTime({2025, 3, 7, 14, 5, 9, 400})),
              "System Report 2025-03-07 14-05-09.html");
    EXPECT_EQ(report::ReportFolder("C:\\Users\\Ann\\AppData\\Roaming\\Brevant Software\\Quillon\\"),
              "C:\\Users\\Ann\\AppData\\Roaming\\Brevant Software\\Quillon\\Reports\\");
}

TEST(ReportWriter, WritesUtf8WithByteOrderMarkAndASecondWriteOverwrites) {
    platform::fake::FakeFileSystem files;
    const std::string folder = "C:\\Data\\Quillon\\Reports\\";
    const report::TWriteResult first = report::WriteReportFile(files, folder, "r.html", "first\r\n");
    EXPECT_EQ(first,
              (report::TWriteResult{report::TWriteFailure::wfNone, "C:\\Data\\Quillon\\Reports\\r.html"}));
    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows, and the "f" of "first" is one.
    EXPECT_EQ(files.ReadFile(first.Path),
              "\xEF\xBB\xBF"
              "first\r\n");
    ASSERT_EQ(report::WriteReportFile(files, folder, "r.html", "second").Failure,
              report::TWriteFailure::wfNone);
    // The mark appears once and nothing of the first text is left, so the file is replaced and not
    // appended to.
    EXPECT_EQ(files.ReadFile(first.Path),
              "\xEF\xBB\xBF"
              "second");
    EXPECT_EQ(files.ListFiles("C:\\Data\\Quillon\\Reports", "*").size(), 1u);
}

TEST(ReportWriter, FailuresNameTheFolderOrFile) {
    platform::fake::FakeFileSystem files;
    // A file already has the folder's name, so the folder cannot be made. The result names it
    // without the trailing backslash.
    files.AddFile("C:\\Data\\Reports", "a file where the folder should be");
    EXPECT_EQ(report::WriteReportFile(files, "C:\\Data\\Reports\\", "r.html", "x"),
              (report::TWriteResult{report::TWriteFailure::wfFolder, "C:\\Data\\Reports"}));

    // The folder exists this time, so the failure comes from the file step and the full file path
    // is reported.
    files.CreateDirectories("C:\\Data\\Other\\r.html");  // a folder in the file's place
    EXPECT_EQ(report::WriteReportFile(files, "C:\\Data\\Other\\", "r.html", "x"),
              (report::TWriteResult{report::TWriteFailure::wfFile, "C:\\Data\\Other\\r.html"}));
}

TEST(ReportWriter, ExplorerByFullPathSelectsTheQuotedFile) {
    platform::fake::FakeProcessLauncher launcher;
    platform::fake::FakeEnvironment environment;
    // An unusual Windows directory proves that the path is built from the environment and not
    // fixed.
    environment.windowsDirectory = "D:\\Win";
    ASSERT_TRUE(report::ShowInExplorer(launcher, environment, "C:\\A B\\System Report 1.html"));
    ASSERT_EQ(launcher.shellStarts.size(), 1u);
    EXPECT_EQ(launcher.shellStarts[0].path, "D:\\Win\\explorer.exe");
    // The quotes keep a path with spaces together as one argument.
    EXPECT_EQ(launcher.shellStarts[0].parameters, "/select,\"C:\\A B\\System Report 1.html\"");
    EXPECT_TRUE(launcher.started.empty());
}

}  // namespace
