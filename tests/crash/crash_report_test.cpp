#include "crash/crash_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using crash::TCrashFacts;
using crash::TCrashKind;

std::vector<crash::TModuleInfo> Modules() {
    return {{"C:\\Program Files\\Quillon\\quillon.exe", 0x140000000, 0x200000},
            {"C:\\Windows\\System32\\KERNEL32.DLL", 0x7ffa10000000, 0xC0000}};
}

TCrashFacts Base() {
    TCrashFacts f;
    f.time = "2026-12-13 16:20:05";
    f.programVersion = "2.103";
    f.windowsVersion = "Windows 10.0.22631";
    f.threadId = 4242;
    f.modules = Modules();
    f.dumpFileName = "Crash 2026-12-13 16-20-05-123 77.dmp";
    return f;
}

struct ReportCase {
    const char* name;
    TCrashFacts facts;
    std::vector<std::string> expected;  // lines (without CR LF) that must appear
    std::vector<std::string> absent;
};

std::vector<ReportCase> Cases() {
    std::vector<ReportCase> cases;
    {
        TCrashFacts f = Base();
        f.exceptionCode = crash::kCodeAccessViolation;
        f.exceptionAddress = 0x140001a2b;
        f.stack = {{0x140001a2b, "TFormMain::FillCPUPage", 0x1b}, {0x7ffa10012345, "", 0}};
        cases.push_back(
            {"access violation",
             f,
             {"Caught by:          unhandled structured exception",
              "Exception code:     0xC0000005 (access violation)", "Exception address:  0x0000000140001A2B",
              "Faulting module:    quillon.exe at offset 0x1A2B",
              "  #0  quillon.exe+0x1A2B  TFormMain::FillCPUPage+0x1B", "  #1  KERNEL32.DLL+0x12345",
              "Minidump:           Crash 2026-12-13 16-20-05-123 77.dmp",
              "  0x0000000140000000  0x00200000  C:\\Program Files\\Quillon\\quillon.exe"},
             {"Message:"}});
    }
    {
        TCrashFacts f = Base();
        f.kind = TCrashKind::HandlerException;
        f.exceptionCode = crash::kCodeCppException;
        f.exceptionAddress = 0x140000010;
        f.message = "vector::_M_range_check: __n (which is 7)\r\n>= this->size()";
        f.logLines = {"warning: Drives: no answer from the disk-health library"};
        cases.push_back({"C++ exception with a message",
                         f,
                         {"Caught by:          C++ exception escaping an event handler",
                          "Exception code:     0xE06D7363 (C++ exception)",
                          "Message:            vector::_M_range_check: __n (which is 7)  >= this->size()",
                          "  warning: Drives: no answer from the disk-health library"},
                         {}});
    }
    {
        TCrashFacts f = Base();
        f.exceptionCode = crash::kCodeStackOverflow;
        f.exceptionAddress = 0x7ffa10000100;
        f.dumpFileName.clear();
        cases.push_back({"stack overflow",
                         f,
                         {"Exception code:     0xC00000FD (stack overflow)",
                          "Faulting module:    KERNEL32.DLL at offset 0x100",
                          "Minidump:           not written", "  (not available)", "  (none)"},
                         {}});
    }
    {
        TCrashFacts f = Base();
        f.exceptionCode = 0xC0000096;
        f.exceptionAddress = 0x1234;  // JIT code, a freed module: in no module's range
        f.stack = {{0x1234, "", 0}};
        cases.push_back({"call from an unknown module",
                         f,
                         {"Faulting module:    unknown", "  #0  0x0000000000001234",
                          "Exception code:     0xC0000096 (privileged instruction)"},
                         {}});
    }
    return cases;
}

TEST(CrashReport, ComposesTheFactsOfEachKindOfError) {
    for (const ReportCase& c : Cases()) {
        const std::string report = crash::ComposeCrashReport(c.facts);
        for (const auto& line : c.expected) {
            EXPECT_NE(report.find("\r\n" + line + "\r\n"), std::string::npos) << c.name << ": " << line;
        }
        for (const auto& text : c.absent) {
            EXPECT_EQ(report.find(text), std::string::npos) << c.name << ": " << text;
        }
        EXPECT_NE(report.find("Time:               2026-12-13 16:20:05\r\n"), std::string::npos) << c.name;
        EXPECT_NE(report.find("Program version:    2.103\r\n"), std::string::npos) << c.name;
        EXPECT_NE(report.find("Windows version:    Windows 10.0.22631\r\n"), std::string::npos) << c.name;
        // Every line ends with CR LF, none with a bare LF.
        for (std::size_t at = report.find('\n'); at != std::string::npos; at = report.find('\n', at + 1)) {
            ASSERT_GT(at, 0u);
            EXPECT_EQ(report[at - 1], '\r') << c.name << " at " << at;
        }
    }
}

TEST(CrashReport, ModuleLookupHonoursRangeEnds) {
    const auto modules = Modules();
    EXPECT_EQ(crash::DescribeAddress(modules, 0x140000000), "quillon.exe+0x0");
    EXPECT_EQ(crash::DescribeAddress(modules, 0x1401FFFFF), "quillon.exe+0x1FFFFF");
    EXPECT_EQ(crash::DescribeAddress(modules, 0x140200000), "0x0000000140200000");  // one past the end
    EXPECT_FALSE(crash::FindModule({}, 0x140000000));
}

TEST(CrashReport, SecretsNeverReachTheReport) {
    struct Case {
        std::string in, out;
    } const cases[] = {
        {"key VK7JG-NPHTM-C97JM-9MPGT-3V66T read", "key <product key removed> read"},
        {"vk7jg-nphtm-c97jm-9mpgt-3v66t", "<product key removed>"},
        // Longer runs are no product key (GUIDs, hashes) and stay.
        {"AVK7JG-NPHTM-C97JM-9MPGT-3V66T", "AVK7JG-NPHTM-C97JM-9MPGT-3V66T"},
        {"VK7JG-NPHTM-C97JM-9MPGT-3V66T-ABCDE", "VK7JG-NPHTM-C97JM-9MPGT-3V66T-ABCDE"},
        {"6B29FC40-CA47-1067-B31D-00DD010662DA", "6B29FC40-CA47-1067-B31D-00DD010662DA"},
        {"GET api/quillon_email.php/?user=me&password=hunter2&x=1",
         "GET api/quillon_email.php/?user=me&password=<removed>&x=1"},
        {"Password : \"s3cr3t\" next", "Password : \"<removed>\" next"},
        {"token=abc;pwd=xyz", "token=<removed>;pwd=<removed>"},
        {"Authorization: Basic dXNlcjpwYXNz\r\nnext", "Authorization: <removed>\r\nnext"},
        {"https://admin:pa55@www.brevant.de/update.ini", "https://<removed>@www.brevant.de/update.ini"},
        {"https://www.brevant.de/a@b", "https://www.brevant.de/a@b"},  // "@" in the path is no user
        {"passwords are checked", "passwords are checked"},            // a word, no setting
        {"keyboard layout 0407", "keyboard layout 0407"},
        {"mytoken=abc", "mytoken=abc"},  // only where a word begins
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crash::RedactSecrets(c.in), c.out) << c.in;
    }
}

TEST(CrashReport, RedactsEveryOutsideText) {
    TCrashFacts f = Base();
    const std::string key = "VK7JG-NPHTM-C97JM-9MPGT-3V66T";
    f.message = "product key " + key;
    f.logLines = {"info: OS: product key " + key, "debug: mail password=hunter2"};
    f.modules.push_back({"C:\\Users\\x\\" + key + "\\hook.dll", 0x180000000, 0x1000});
    f.stack = {{0x180000010, "Secret_" + key, 0}};
    const std::string report = crash::ComposeCrashReport(f);
    EXPECT_EQ(report.find(key), std::string::npos) << report;
    EXPECT_EQ(report.find("hunter2"), std::string::npos) << report;
}

}  // namespace
