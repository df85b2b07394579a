/*
 * Checks how logging is switched on at start: the --log switch and its file are taken out of the
 * arguments, the switch is weighed against the environment's value, and the chosen file is opened.
 * The first two parts work on plain values. The last part uses the real log, which is shared by
 * the whole process, so its fixture resets it after each test.
 */
#include "core/log_switch.h"

#include "core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <optional>
#include <string>
#include <vector>

namespace {

// file is the expected result, with nullopt for "no switch found", and rest is what must remain in
// the arguments afterwards.
struct SwitchCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> file;
    std::vector<std::string> rest;
};

class TakeLogSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(TakeLogSwitchTest, TakesThePairAndLeavesTheRest) {
    // A copy, because TakeLogSwitch removes what it takes and the parameter itself is const.
    std::vector<std::string> arguments = GetParam().arguments;
    EXPECT_EQ(core::log::TakeLogSwitch(arguments), GetParam().file);
    EXPECT_EQ(arguments, GetParam().rest);
}

// The word after the switch is taken as the file whatever it looks like, so {"--log", "--log"}
// names a file "--log". A switch at the very end has no file and stays in the list. With two pairs
// the later file wins, but both pairs are removed.
const SwitchCase kSwitchCases[] = {
    {"Nothing", {}, std::nullopt, {}},
    {"OnlyTheSwitch", {"--log", "q.txt"}, "q.txt", {}},
    {"AnyLetterCase", {"--LOG", "q.txt"}, "q.txt", {}},
    {"OtherArgumentsKeepTheirOrder",
     {"os", "--log", "q.txt", "--machine", "m"},
     "q.txt",
     {"os", "--machine", "m"}},
    {"LastPairWinsAndBothGo", {"--log", "a.txt", "x", "--log", "b.txt"}, "b.txt", {"x"}},
    {"SwitchWithoutFileStays", {"os", "--log"}, std::nullopt, {"os", "--log"}},
    {"FileLooksLikeASwitch", {"--log", "--log"}, "--log", {}},
    {"SimilarWordsAreNotTheSwitch",
     {"--logfile", "x", "-log", "y"},
     std::nullopt,
     {"--logfile", "x", "-log", "y"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TakeLogSwitchTest, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChooseLogFile, SwitchBeatsEnvironmentAndEmptyMeansOff) {
    using core::log::ChooseLogFile;
    EXPECT_EQ(ChooseLogFile("s.txt", "e.txt"), "s.txt");
    EXPECT_EQ(ChooseLogFile(std::nullopt, "e.txt"), "e.txt");
    // An empty switch value counts as not given, so the environment decides. It does not turn the
    // log off.
    EXPECT_EQ(ChooseLogFile("", "e.txt"), "e.txt");
    EXPECT_EQ(ChooseLogFile(std::nullopt, ""), std::nullopt);
    EXPECT_EQ(ChooseLogFile(std::nullopt, std::nullopt), std::nullopt);
}

class StartLogTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Reset comes first so that the log lets go of the file: Windows does not remove an open
        // one. Removing a file that was never made is no error.
        core::log::Reset();
        std::filesystem::remove(path_);
    }
    std::string Read() const {
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path path_ = std::filesystem::temp_directory_path() / "quillon-log-switch-test.txt";
};

TEST_F(StartLogTest, SwitchOpensTheFileAndLeavesTheOtherArguments) {
    // Text left by an earlier run that broke off could spoil the exact comparison below.
    std::filesystem::remove(path_);
    std::vector<std::string> arguments = {"os", "--log", path_.string()};
    const auto result = core::log::StartFromSwitchOrEnvironment(arguments, std::nullopt);
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(arguments, std::vector<std::string>{"os"});
    core::log::Warning("Test", "switched on");
    // Read while the log is still open, so each line must reach the file as soon as it is written.
    EXPECT_EQ(Read(), "warning: Test: switched on\n");
}

TEST_F(StartLogTest, EnvironmentAloneSwitchesItOn) {
    std::vector<std::string> arguments;
    EXPECT_TRUE(core::log::StartFromSwitchOrEnvironment(arguments, path_.string()).opened);
    // Debug is enabled without any call to SetMaxLevel, so a log opened this way starts with the
    // detailed levels on.
    EXPECT_TRUE(core::log::Enabled(core::log::Level::Debug));
}

TEST_F(StartLogTest, NothingNamedStaysOff) {
    std::vector<std::string> arguments = {"DEVICE=1"};
    const auto result = core::log::StartFromSwitchOrEnvironment(arguments, std::nullopt);
    EXPECT_FALSE(result.file);
    EXPECT_FALSE(core::log::Enabled(core::log::Level::Error));
}

TEST_F(StartLogTest, UnwritableFileIsReported) {
    // The folders above this file do not exist, so opening it has to fail.
    std::vector<std::string> arguments = {"--log", (path_ / "no" / "such" / "folder.txt").string()};
    const auto result = core::log::StartFromSwitchOrEnvironment(arguments, std::nullopt);
    // file is set while opened is false. That tells a failed open from a log nobody asked for,
    // where file is empty.
    EXPECT_TRUE(result.file);
    EXPECT_FALSE(result.opened);
}

}  // namespace
