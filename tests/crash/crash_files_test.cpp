#include "crash/crash_files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(CrashFiles, StemsSortByTimeAndNameTheProcess) {
    const crash::TLocalTime t{2026, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(crash::CrashFileStem(t, 1234), "Crash 2026-03-04 05-06-07-008 1234");
    EXPECT_EQ(crash::FormatReportTime(t), "2026-03-04 05:06:07");
    const crash::TLocalTime later{2026, 3, 4, 5, 6, 7, 9};
    EXPECT_LT(crash::CrashFileStem(t, 99999), crash::CrashFileStem(later, 1));
}

std::vector<std::string> PairsFor(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const std::string stem = crash::CrashFileStem({2026, 1, 1, 0, 0, i, 0}, 7);
        names.push_back(crash::ReportFileName(stem));
        names.push_back(crash::DumpFileName(stem));
    }
    return names;
}

TEST(CrashFiles, KeepsTheTenNewestEvents) {
    struct Case {
        int events;
        std::size_t deleted;
    } const cases[] = {{0, 0}, {10, 0}, {11, 2}, {14, 8}};
    for (const auto& c : cases) {
        auto names = PairsFor(c.events);
        std::reverse(names.begin(), names.end());  // the folder's order says nothing
        const auto doomed = crash::CrashFilesToDelete(names);
        EXPECT_EQ(doomed.size(), c.deleted) << c.events;
        for (int i = 0; i < static_cast<int>(c.deleted / 2); ++i) {
            const std::string stem = crash::CrashFileStem({2026, 1, 1, 0, 0, i, 0}, 7);
            EXPECT_NE(std::find(doomed.begin(), doomed.end(), stem + ".txt"), doomed.end()) << stem;
            EXPECT_NE(std::find(doomed.begin(), doomed.end(), stem + ".dmp"), doomed.end()) << stem;
        }
    }
}

TEST(CrashFiles, AReportWithoutDumpIsOneEventAndForeignFilesStay) {
    auto names = PairsFor(10);
    // The oldest event lost its dump (it could not be written): still one event.
    names.erase(
        std::find(names.begin(), names.end(), crash::CrashFileStem({2026, 1, 1, 0, 0, 0, 0}, 7) + ".dmp"));
    names.push_back(crash::CrashFileStem({2026, 1, 1, 0, 0, 59, 0}, 7) + ".TXT");
    names.push_back("Crash notes.docx");
    names.push_back("readme.txt");
    names.push_back("Crash .txt");
    const auto doomed = crash::CrashFilesToDelete(names);
    ASSERT_EQ(doomed.size(), 1u);
    EXPECT_EQ(doomed[0], crash::CrashFileStem({2026, 1, 1, 0, 0, 0, 0}, 7) + ".txt");
}

}  // namespace
