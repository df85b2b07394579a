// The folder layout of a captured machine as it comes from other people: odd entries are skipped with a
// warning in the log, and one bad entry does not stop the rest from loading.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/capture/captured_machine.h"
#include "platform/capture/temp_folder.h"

namespace platform::capture {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Collects the log's lines while it lives; the log is off again afterwards.
class LogLines {
  public:
    LogLines() {
        core::log::AddSink([this](core::log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { core::log::Reset(); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    bool Mentions(std::string_view text) const {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> lines;
};

std::size_t Instances(fake::FakePlatform& m, std::string_view nameSpace, std::string_view className) {
    return m.wmi.QueryInstances(nameSpace, className).value_or(std::vector<WmiRow>{}).size();
}

constexpr const char* kRow = "Name=x\n";

TEST(CapturedMachineFolder, WmiClassesOfEveryNamespaceLoadPastBrokenEntries) {
    TempFolder dir;
    dir.Write("wmi/root/CIMV2/A_Before.txt", kRow);
    dir.Write("wmi/root/CIMV2/Win32_Thing.txt", "Name=one\n\nName=two\n");
    dir.Write("wmi/root/CIMV2/notes.md", kRow);
    dir.Write("wmi/root/WMI/Deep/Z_After.txt", kRow);
    dir.Write("wmi/Top.txt", kRow);
    fs::create_directories(dir.Path() / "wmi/root/CIMV2/Folder.txt");
    // A link to itself cannot be followed (too many levels of links); it used to end the whole load with
    // an exception, now only the entry is skipped.
    // Windows without developer mode (and Wine) cannot make links; the other entries are checked anyway.
    std::error_code linkError;
    fs::create_symlink("Loop.txt", dir.Path() / "wmi/root/CIMV2/Loop.txt", linkError);
    const bool links = !linkError;
    if (links) {
        fs::create_symlink("missing.txt", dir.Path() / "wmi/root/CIMV2/Dangling.txt");
        // Links to folders are not followed: this one points back up.
        fs::create_directory_symlink("..", dir.Path() / "wmi/root/CIMV2/Up");
    }
    LogLines log;

    fake::FakePlatform m;
    ASSERT_TRUE(LoadCapturedMachine(m, dir.Str()));
    EXPECT_EQ(Instances(m, "root\\CIMV2", "A_Before"), 1u);
    EXPECT_EQ(Instances(m, "root\\CIMV2", "Win32_Thing"), 2u);
    EXPECT_EQ(Instances(m, "root\\WMI\\Deep", "Z_After"), 1u);
    EXPECT_EQ(Instances(m, "", "Top"), 1u);
    EXPECT_EQ(Instances(m, "root\\CIMV2", "notes"), 0u);
    if (links) {
        EXPECT_EQ(Instances(m, "root\\CIMV2", "Loop"), 0u);
        EXPECT_EQ(Instances(m, "root\\CIMV2\\Up\\CIMV2", "Win32_Thing"), 0u);
        EXPECT_TRUE(log.Mentions("Loop.txt"));
        EXPECT_TRUE(log.Mentions("Dangling.txt"));
    }
}

TEST(CapturedMachineFolder, RegistryFilesLoadInNameOrderAndBadOnesAreSkipped) {
    const std::string header = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q]\n";
    TempFolder dir;
    dir.Write("registry/a.reg", header + "\"v\"=\"first\"\n\"a\"=dword:1\n");
    dir.Write("registry/b.reg", "not a registry export");
    dir.Write("registry/c.REG", header + "\"v\"=\"last\"\n");
    dir.Write("registry/d.txt", header + "\"d\"=dword:1\n");
    fs::create_directories(dir.Path() / "registry/e.reg");
    dir.Write("loose.reg", header + "\"loose\"=dword:1\n");  // beside a registry/ folder: not read
    LogLines log;

    fake::FakePlatform m;
    ASSERT_TRUE(LoadCapturedMachine(m, dir.Str()));
    EXPECT_EQ(ReadString(m.registry, RegRoot::LocalMachine, "SOFTWARE\\Q", "v"), "last");
    EXPECT_EQ(ReadDword(m.registry, RegRoot::LocalMachine, "SOFTWARE\\Q", "a"), 1u);
    EXPECT_EQ(ReadDword(m.registry, RegRoot::LocalMachine, "SOFTWARE\\Q", "d"), std::nullopt);
    EXPECT_EQ(ReadDword(m.registry, RegRoot::LocalMachine, "SOFTWARE\\Q", "loose"), std::nullopt);
    EXPECT_TRUE(log.Mentions("b.reg"));
}

TEST(CapturedMachineFolder, FilesAndFoldersInEachOthersPlace) {
    TempFolder dir;
    dir.Write("wmi", "a file where the WMI folder belongs");
    fs::create_directories(dir.Path() / "os.txt");
    dir.Write("registry/software.reg",
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\n"
              "\"CurrentBuildNumber\"=\"19045\"\n\"CurrentMajorVersionNumber\"=dword:0000000a\n");

    fake::FakePlatform m;
    ASSERT_TRUE(LoadCapturedMachine(m, dir.Str()));
    // A folder named os.txt is no os.txt: the answers come from the registry.
    EXPECT_EQ(m.os.ExtendedVersion()->build, 19045u);
    EXPECT_TRUE(m.wmi.classes.empty());

    TempFolder notAFolder;
    notAFolder.Write("machine", "a file");
    EXPECT_FALSE(LoadCapturedMachine(m, (notAFolder.Path() / "machine").string()));
}

TEST(CapturedMachineFolder, EmptyFolderAnswersNothing) {
    TempFolder dir;
    fake::FakePlatform m;
    ASSERT_TRUE(LoadCapturedMachine(m, dir.Str()));
    EXPECT_FALSE(m.os.ExtendedVersion().has_value());
    EXPECT_EQ(m.os.NativeSystemInfo().processorArchitecture, 0);
    EXPECT_EQ(m.os.ProductInfo(10, 0, 0, 0), std::nullopt);
    EXPECT_EQ(m.os.NtVersion(), std::nullopt);
    EXPECT_FALSE(m.registry.KeyExists(RegRoot::LocalMachine, "SOFTWARE"));
}

}  // namespace
}  // namespace platform::capture
