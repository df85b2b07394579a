// The same folder built in memory and on disk must list and read the same.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/fake/fake_file_system.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/wide.h"

namespace platform {
namespace {

using Names = std::vector<std::string>;

// Removes a test folder with everything below it.
void RemoveTree(const std::wstring& folder) {
    // A folder that does not exist fails here and again at RemoveDirectoryW, both without
    // consequence.
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            // Every folder lists itself and its parent; following them would recurse without end
            // or climb out of the test folder.
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = folder + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &data));
        // An open search handle keeps the folder in use, so it is closed before the removal.
        // RemoveDirectoryW takes only empty folders, which is why the content goes first.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

// Builds the same small tree in the fake and on disk before each test, and removes the real one
// afterwards because the next test in this process uses the same path.
class FileSystemParity : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW ends its path with a backslash, so the name is appended directly. The
        // process id keeps simultaneous runs apart.
        realRoot_ = win32::Narrow(temp) + "QuillonFsTest" + std::to_string(GetCurrentProcessId());
        for (IFileSystem* fs : Both()) {
            const std::string root = RootOf(fs);
            // A folder whose name looks like an .ini file, to catch listings that match by name
            // alone. Creating it also creates Lang above it.
            ASSERT_TRUE(fs->CreateDirectories(root + "\\Lang\\folder.ini")) << root;
            for (const char* name : {"en.ini", "DE.INI", "readme.txt", "x.inix", "noext"}) {
                // Each file holds its own name as content.
                ASSERT_TRUE(fs->WriteFile(root + "\\Lang\\" + name, name));
            }
            ASSERT_TRUE(fs->WriteFile(root + "\\Lang\\folder.ini\\deep.ini", "d"));
        }
    }
    void TearDown() override { RemoveTree(win32::Widen(realRoot_)); }

    std::vector<IFileSystem*> Both() { return {&fake_, &real_}; }
    // Tells the two apart by address. Neither root ends in a backslash, so paths are built by
    // appending one.
    std::string RootOf(const IFileSystem* fs) const { return fs == &fake_ ? "C:\\FakeRoot" : realRoot_; }

    std::string realRoot_;
    fake::FakeFileSystem fake_;
    win32::Win32FileSystem real_;
};

TEST_F(FileSystemParity, ListFilesMatchesLongNamesOnlyAndLeavesOutFolders) {
    struct Case {
        const char* pattern;
        Names expected;
    };
    // Matching ignores case: "?e.ini" finds DE.INI but not en.ini, whose second letter is n. "*.*"
    // also takes noext, which has no dot.
    const Case cases[] = {
        {"*.ini", {"DE.INI", "en.ini"}},  // not "x.inix" (its short name ends in .INI), not the folder
        {"*.*", {"DE.INI", "en.ini", "noext", "readme.txt", "x.inix"}},
        {"?e.ini", {"DE.INI"}},
        {"*.txt", {"readme.txt"}},
        {"nothing*", {}},
    };
    for (const auto& c : cases) {
        for (IFileSystem* fs : Both()) {
            EXPECT_EQ(fs->ListFiles(RootOf(fs) + "\\Lang", c.pattern), c.expected)
                << c.pattern << (fs == &fake_ ? " (fake)" : " (win32)");
        }
    }
}

TEST_F(FileSystemParity, FilesAndFoldersAnswerAlike) {
    // The length is given because the text contains a null: 3 bytes of mark, 4 of "line", 2 of
    // line end, 1 null and 3 of "end" make 13. Without it the string would stop after 9.
    const std::string bytes("\xEF\xBB\xBFline\r\n\0end", 13);
    for (IFileSystem* fs : Both()) {
        const std::string root = RootOf(fs);
        SCOPED_TRACE(fs == &fake_ ? "fake" : "win32");
        // Other case and a trailing backslash must still find the folder.
        EXPECT_TRUE(fs->DirectoryExists(root + "\\lang\\"));
        EXPECT_FALSE(fs->FileExists(root + "\\Lang"));
        EXPECT_TRUE(fs->FileExists(root + "\\LANG\\en.ini"));
        EXPECT_FALSE(fs->DirectoryExists(root + "\\Lang\\en.ini"));
        // Writing does not create missing parent folders; CreateDirectories has to come first.
        EXPECT_FALSE(fs->WriteFile(root + "\\Missing\\a.txt", "x"));
        EXPECT_FALSE(fs->ReadFile(root + "\\Missing\\a.txt"));
        EXPECT_FALSE(fs->ReadFile(root + "\\Lang"));
        EXPECT_TRUE(fs->WriteFile(root + "\\Lang\\en.ini", bytes));  // replaces the old content
        // An empty result would not equal the bytes, so this checks both that the read worked and
        // that nothing was converted.
        EXPECT_EQ(fs->ReadFile(root + "\\Lang\\en.ini"), bytes);
        EXPECT_TRUE(fs->CreateDirectories(root + "\\Lang"));  // already there
        EXPECT_TRUE(fs->CreateDirectories(root + "\\New\\Deeper\\Deepest"));
        EXPECT_TRUE(fs->DirectoryExists(root + "\\New\\Deeper"));
    }
}

TEST(Win32FileSystem, RoamingAppDataFolderExists) {
    win32::Win32FileSystem fs;
    const auto folder = fs.SpecialFolder(26);
    // Has to stop the test on an empty result, since the next lines dereference it.
    ASSERT_TRUE(folder);
    EXPECT_NE(folder->back(), '\\');
    EXPECT_TRUE(fs.DirectoryExists(*folder));
}

}  // namespace
}  // namespace platform
