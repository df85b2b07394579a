// The system's private-profile functions and the portable INI reader answer one table of files
// alike; the table also holds the expected answers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "i18n/ini_cases.h"
#include "i18n/ini_file_portable.h"
#include "platform/win32/ini_files_win32.h"
#include "platform/win32/wide.h"

namespace {

// Plain file access for the portable reader, enough for these tests.
class LocalFiles : public platform::IFileSystem {
  public:
    // Only ReadFile and WriteFile touch the disk, and FileExists by way of ReadFile; the folder
    // and listing calls give fixed empty answers.
    std::optional<std::string> SpecialFolder(int) const override { return std::nullopt; }
    bool CreateDirectories(std::string_view) override { return false; }
    bool FileExists(std::string_view path) const override { return ReadFile(path).has_value(); }
    bool DirectoryExists(std::string_view) const override { return false; }
    std::vector<std::string> ListFiles(std::string_view, std::string_view) const override { return {}; }
    std::optional<std::string> ReadFile(std::string_view path) const override {
        // Binary mode keeps CR LF and byte-order marks as they are, since the reader has to see
        // the raw bytes. A file that cannot be opened gives nullopt, an empty one an empty string.
        std::ifstream in(platform::win32::Widen(path).c_str(), std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool WriteFile(std::string_view path, std::string_view bytes) override {
        // Truncation replaces earlier content. If the file cannot be opened, the write has no
        // effect and the stream converts to false.
        std::ofstream out(platform::win32::Widen(path).c_str(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    }
};

// Gives the system's functions and the portable reader the same path, so both answer for the same
// bytes.
class IniParity : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps runs at the same time apart. The temp path already ends in a
        // backslash, so the name is simply appended.
        folder_ =
            platform::win32::Narrow(temp) + "quillon_ini_" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryW(platform::win32::Widen(folder_).c_str(), nullptr);
    }
    // RemoveDirectoryW removes only an empty folder, so each file a test creates there must be
    // listed in written_.
    void TearDown() override {
        for (const std::string& path : written_) {
            DeleteFileW(platform::win32::Widen(path).c_str());
        }
        RemoveDirectoryW(platform::win32::Widen(folder_).c_str());
    }
    // The number in the name is the count of files listed so far: case0.ini, then case1.ini. Each
    // call thus gets a new file, and no case can see what another one wrote.
    std::string Write(const std::string& bytes) {
        const std::string path = folder_ + "case" + std::to_string(written_.size()) + ".ini";
        files_.WriteFile(path, bytes);
        written_.push_back(path);
        return path;
    }

    std::string folder_;
    std::vector<std::string> written_;
    // Declared before portable_, which is constructed from it.
    LocalFiles files_;
    platform::win32::Win32IniFiles system_;
    i18n::TPortableIniFiles portable_{files_};
};

TEST_F(IniParity, ReadStringTable) {
    // The system decodes files without a byte-order mark by the ANSI code page, so the cases
    // marked for 1252 have their expected answers only there.
    const bool ansiIs1252 = GetACP() == 1252;
    for (const ini_cases::ReadCase& c : ini_cases::ReadCases()) {
        if (c.needsCp1252 && !ansiIs1252) {
            std::printf("skipped (ANSI code page %u): %s\n", GetACP(), c.label);
            continue;
        }
        const std::string path = Write(c.file);
        // Both readers are held against the table and not against each other, so a mistake they
        // share fails as well.
        EXPECT_EQ(system_.ReadString(path, c.section, c.key, c.defaultValue), c.expected)
            << "system: " << c.label;
        EXPECT_EQ(portable_.ReadString(path, c.section, c.key, c.defaultValue), c.expected)
            << "portable: " << c.label;
    }
}

TEST_F(IniParity, SectionKeysTable) {
    for (const ini_cases::KeysCase& c : ini_cases::KeysCases()) {
        const std::string path = Write(c.file);
        EXPECT_EQ(system_.ReadSectionKeys(path, c.section), c.expected) << "system: " << c.label;
        EXPECT_EQ(portable_.ReadSectionKeys(path, c.section), c.expected) << "portable: " << c.label;
    }
}

TEST_F(IniParity, WrittenFilesReadAlikeBothWays) {
    // Each writer creates one file and extends one UTF-16 file; each reader reads all four.
    const std::string base = ini_cases::Utf16Le("[FormMain]\r\nk=1\r\n");
    // These two files do not exist yet; the writers create them. They are listed for removal
    // before anything is written, so the next two calls of Write make case2.ini and case3.ini.
    const std::string newBySystem = folder_ + "new_system.ini";
    const std::string newByPortable = folder_ + "new_portable.ini";
    written_.push_back(newBySystem);
    written_.push_back(newByPortable);
    const std::string utf16BySystem = Write(base);
    const std::string utf16ByPortable = Write(base);

    // The element type is spelled out because the two writers have different classes and must both
    // become IIniWriter pointers.
    for (const auto& [writer, created, extended] :
         {std::tuple<platform::IIniWriter*, std::string, std::string>{&system_, newBySystem, utf16BySystem},
          {&portable_, newByPortable, utf16ByPortable}}) {
        ASSERT_TRUE(writer->WriteString(created, "FormMain", "Label_Caption", "<Größe >"));
        // Section and key differ from the file in case only. The writer must replace k=1 and add
        // no second key, so the key list checked below is still "k", "Neu".
        ASSERT_TRUE(writer->WriteString(extended, "formmain", "K", "zwei"));
        // The check mark does not exist in code page 1252, so it survives only if the file stays
        // UTF-16.
        ASSERT_TRUE(writer->WriteString(extended, "FormMain", "Neu", "<Straße ✓>"));
    }
    // The portable reader opens the files itself and would miss changes that the system still held
    // in its cache.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr,
                               platform::win32::Widen(newBySystem).c_str());  // flush

    for (const platform::IIniReader* reader :
         {static_cast<platform::IIniReader*>(&system_), static_cast<platform::IIniReader*>(&portable_)}) {
        for (const std::string& path : {newBySystem, newByPortable}) {
            // The default "d" would show up here if the reader did not find the key.
            EXPECT_EQ(reader->ReadString(path, "FormMain", "Label_Caption", "d"), "<Größe >") << path;
        }
        for (const std::string& path : {utf16BySystem, utf16ByPortable}) {
            EXPECT_EQ(reader->ReadString(path, "FormMain", "k", "d"), "zwei") << path;
            EXPECT_EQ(reader->ReadString(path, "FormMain", "Neu", "d"), "<Straße ✓>") << path;
            EXPECT_EQ(reader->ReadSectionKeys(path, "FormMain"), (std::vector<std::string>{"k", "Neu"}))
                << path;
        }
    }
}

}  // namespace

namespace {

// The shipped language files read alike through both readers, key by key.
TEST_F(IniParity, ShippedLanguageFiles) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe);
    // Cuts the file name, then the last folder but not the backslash before it:
    // C:\out\tests\run.exe becomes C:\out\tests, then C:\out\, and the files are read from
    // C:\out\bin\.
    folder.resize(folder.find_last_of(L'\\'));
    folder.resize(folder.find_last_of(L'\\') + 1);
    for (const char* name : {"de.ini", "en.ini"}) {
        const std::string path = platform::win32::Narrow(folder) + "bin\\" + name;
        const std::vector<std::string> keys = system_.ReadSectionKeys(path, "FormMain");
        // If the file were missing, both key lists would be empty and equal and the loop would
        // compare nothing; this bound rules that out.
        EXPECT_GT(keys.size(), 75u) << path;
        EXPECT_EQ(portable_.ReadSectionKeys(path, "FormMain"), keys) << path;
        for (const std::string& key : keys) {
            // Both readers get the same default, so a key that only one of them finds shows as "-"
            // against the real value.
            EXPECT_EQ(portable_.ReadString(path, "FormMain", key, "-"),
                      system_.ReadString(path, "FormMain", key, "-"))
                << name << " " << key;
        }
    }
}

}  // namespace
