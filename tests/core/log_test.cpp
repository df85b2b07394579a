/*
 * Checks the process-wide log: it is silent until a sink or a file is added, drops messages above
 * the chosen level, describes swallowed exceptions and keeps lines whole when several threads
 * write. As the log is global, the fixture resets it after each test, so that neither a sink nor a
 * level reaches the next one.
 */
#include "core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

class LogTest : public ::testing::Test {
  protected:
    void TearDown() override { core::log::Reset(); }
};

TEST_F(LogTest, OffByDefaultWritesNothing) {
    EXPECT_FALSE(core::log::Enabled(core::log::Level::Error));
    core::log::Error("here", "nobody listens");  // must not crash or allocate a file
}

TEST_F(LogTest, SinkReceivesFormattedLinesUpToMaxLevel) {
    std::vector<std::string> lines;
    // The sink refers to a local vector, so nothing may log between the end of this test and the
    // Reset in TearDown.
    core::log::AddSink([&](core::log::Level, std::string_view line) { lines.emplace_back(line); });
    // Error and Warning pass, Info does not: three messages give two lines.
    core::log::SetMaxLevel(core::log::Level::Warning);
    core::log::Error("Disk", "no answer");
    core::log::Info("Disk", "dropped");
    core::log::Warning("Cpu", "odd leaf");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "error: Disk: no answer");
    EXPECT_EQ(lines[1], "warning: Cpu: odd leaf");
}

TEST_F(LogTest, SwallowedNamesTheExceptionBeingHandled) {
    std::vector<std::string> lines;
    core::log::AddSink([&](core::log::Level, std::string_view line) { lines.emplace_back(line); });
    try {
        throw std::runtime_error("table too short");
    } catch (...) {
        // Swallowed is given only the place and finds the exception itself, so it has to be called
        // inside the catch block.
        core::log::Swallowed("SMBIOS walk");
    }
    try {
        // An int has no message text, so the line must say "unknown exception".
        throw 42;
    } catch (...) {
        core::log::Swallowed("worker");
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "warning: SMBIOS walk: ignored error: table too short");
    EXPECT_EQ(lines[1], "warning: worker: ignored error: unknown exception");
}

TEST_F(LogTest, FileGetsWholeLinesFromManyThreads) {
    const auto path = std::filesystem::temp_directory_path() / "quillon-log-test.txt";
    std::filesystem::remove(path);
    ASSERT_TRUE(core::log::OpenFile(path.string()));
    // Four threads write 200 lines each, which makes the 800 counted below.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                core::log::Info("thread" + std::to_string(t), "line");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Ends the log's use of the file before it is read back and removed.
    core::log::Reset();
    std::ifstream in(path);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        // Both the start and the end of a line are checked, so a line broken up by another
        // thread's text fails even if the count happens to be right.
        EXPECT_EQ(line.rfind("info: thread", 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - 6), ": line") << line;
        ++count;
    }
    EXPECT_EQ(count, 800);
    in.close();  // Windows removes no open file
    std::filesystem::remove(path);
}

TEST_F(LogTest, FailedOpenLeavesLogOff) {
    EXPECT_FALSE(core::log::OpenFile("/nonexistent-dir/x/y.log"));
    EXPECT_FALSE(core::log::Enabled(core::log::Level::Error));
}

}  // namespace
