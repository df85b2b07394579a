/*
 * Checks an in-memory file system that follows Windows path habits: case is ignored, both slashes
 * separate folders, and a trailing separator changes nothing. Listing depends on the wildcard
 * matcher, which is tested first on its own. Files and folders share one name space, so a path is
 * one or the other and never both.
 */
#include "platform/fake/fake_file_system.h"

#include <gtest/gtest.h>

#include "platform/wildcard.h"

namespace platform::fake {
namespace {

using Names = std::vector<std::string>;

TEST(Wildcard, Patterns) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // A pattern must cover the whole name, so "de.ini.bak" fails "*.ini". The star may stand for
    // nothing, as in ".ini", and "*.*" also accepts names without a dot, as Windows does.
    const Case cases[] = {
        {"de.ini", "*.ini", true},   {"DE.INI", "*.ini", true}, {"de.ini.bak", "*.ini", false},
        {"de.inix", "*.ini", false}, {"a.ini", "?.ini", true},  {"ab.ini", "?.ini", false},
        {"noext", "*.*", true},      {"x", "*", true},          {"a.b.ini", "*.ini", true},
        {".ini", "*.ini", true},     {"report", "rep*t", true}, {"repo", "rep*t", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::MatchesWildcard(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
    }
}

TEST(FakeFileSystem, ListFilesMatchesPatternAndLeavesOutFolders) {
    FakeFileSystem fs;
    fs.AddFile("C:\\App\\en.ini", "e");
    fs.AddFile("C:\\App\\DE.INI", "d");
    fs.AddFile("C:\\App\\readme.txt", "r");
    fs.AddFile("C:\\App\\sub\\fr.ini", "f");  // deeper: not listed
    fs.CreateDirectories("C:\\App\\folder.ini");
    // The result is in name order, not the order of adding, and keeps the stored case.
    EXPECT_EQ(fs.ListFiles("c:\\app\\", "*.ini"), (Names{"DE.INI", "en.ini"}));
    EXPECT_TRUE(fs.ListFiles("C:\\Missing", "*.ini").empty());
}

TEST(FakeFileSystem, FoldersAndFiles) {
    FakeFileSystem fs;
    EXPECT_TRUE(fs.CreateDirectories("C:\\Users\\me\\AppData/Roaming\\X\\"));
    EXPECT_TRUE(fs.DirectoryExists("c:\\users\\ME"));
    EXPECT_FALSE(fs.FileExists("C:\\Users"));
    // Writing does not create missing parents; CreateDirectories has to come first.
    EXPECT_FALSE(fs.WriteFile("C:\\Nope\\a.txt", "x"));  // folder missing
    EXPECT_FALSE(fs.WriteFile("C:\\Users", "x"));        // a folder
    // The explicit length is needed: built from the literal alone, the string would stop at the
    // leading zero byte and be empty.
    EXPECT_TRUE(fs.WriteFile("C:\\Users\\a.txt", std::string("\0b", 2)));
    EXPECT_EQ(fs.ReadFile("C:/USERS/A.TXT"), std::string("\0b", 2));
    EXPECT_TRUE(fs.FileExists("C:\\Users\\a.txt"));
    EXPECT_FALSE(fs.DirectoryExists("C:\\Users\\a.txt"));
    EXPECT_FALSE(fs.CreateDirectories("C:\\Users\\a.txt\\sub"));  // a file is in the way
    // Reading a folder gives no value, which callers can tell from an empty file.
    EXPECT_FALSE(fs.ReadFile("C:\\Users"));
}

}  // namespace
}  // namespace platform::fake
