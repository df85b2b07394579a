/*
 * Reads the version resource of the built program through Win32FileVersions, checks its four parts
 * and their label text, and expects no value for a missing file.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "app/version_label.h"
#include "platform/win32/file_versions_win32.h"
#include "platform/win32/wide.h"

namespace {

// The program is built beside the tests (bin/ next to testbin/) with version 2.1.0.3.
TEST(Win32FileVersions, ReadsTheProgramsVersionResource) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe);
    folder.resize(folder.find_last_of(L'\\'));
    folder.resize(folder.find_last_of(L'\\') + 1);
    const std::string program = platform::win32::Narrow(folder) + "bin\\quillon.exe";

    const platform::win32::Win32FileVersions versions;
    const auto version = versions.FileVersionOf(program);
    ASSERT_TRUE(version.has_value()) << program;
    EXPECT_EQ(*version, (platform::FileVersion{2, 1, 0, 3}));
    EXPECT_EQ(app::VersionNumberText(*version), "2.103");
    EXPECT_FALSE(versions.FileVersionOf(platform::win32::Narrow(folder) + "missing.exe").has_value());
}

}  // namespace
