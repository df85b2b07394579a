// qinfo's diagnostics log: the --log switch and the QUILLON_LOG variable switch it on, and a
// captured machine with damaged registry exports leaves its trace there instead of vanishing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs qinfo and returns its exit code; its JSON output is not looked at here.
int RunQinfo(const std::string& arguments) {
    FILE* pipe = _popen(("..\\bin\\qinfo.exe " + arguments).c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[4096];
    while (std::fread(buffer, 1, sizeof buffer, pipe) > 0) {
    }
    return _pclose(pipe);
}

class QinfoLog : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(machine_);
        // One export without its header line, one with a value line that cannot be read.
        WriteText(machine_ / "registry" / "a-headless.reg",
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n\"A\"=\"1\"\r\n");
        WriteText(machine_ / "registry" / "b-damaged.reg",
                  "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Y]\r\n\"B\"=dword:xyz\r\n");
        fs::remove(log_);
    }
    void TearDown() override {
        _putenv_s("QUILLON_LOG", "");
        fs::remove_all(machine_);
        fs::remove(log_);
    }
    const fs::path machine_ = fs::current_path() / "qinfo-log-machine";
    const fs::path log_ = fs::current_path() / "qinfo-log.txt";
};

TEST_F(QinfoLog, SwitchWritesTheSwallowedDamage) {
    ASSERT_EQ(RunQinfo("os --machine qinfo-log-machine --log qinfo-log.txt"), 0);
    const std::string log = ReadText(log_);
    EXPECT_NE(log.find("warning: Reading a registry export: no header line"), std::string::npos) << log;
    EXPECT_NE(log.find("logical line 4: malformed value line; skipped"), std::string::npos) << log;
}

TEST_F(QinfoLog, EnvironmentVariableAlsoSwitchesItOn) {
    ASSERT_EQ(_putenv_s("QUILLON_LOG", log_.string().c_str()), 0);
    ASSERT_EQ(RunQinfo("os --machine qinfo-log-machine"), 0);
    EXPECT_NE(ReadText(log_).find("no header line"), std::string::npos);
}

TEST_F(QinfoLog, OffWithoutSwitchOrVariable) {
    ASSERT_EQ(RunQinfo("os --machine qinfo-log-machine"), 0);
    EXPECT_FALSE(fs::exists(log_));
}

}  // namespace
