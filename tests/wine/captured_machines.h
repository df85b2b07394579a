#pragma once
// Captured machines of tests/machines, copied into the program folder for one test: a program running
// with administrator rights, as every program under Wine does, reads captured drives
// (QUILLON_CAPTURED_DEVICES) only from inside its own folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/win32/wide.h"

namespace testing_wine {

inline constexpr const wchar_t* kCapturedMachinesFolder = L"..\\bin\\captured-machines";

// A path of the source tree as this process reaches it (Wine maps / to Z:).
inline std::wstring SourcePath(const std::string& relative) {
    std::wstring path = L"Z:" + platform::win32::Widen(std::string(QUILLON_TEST_DATA) + "/" + relative);
    for (wchar_t& c : path) {
        c = c == L'/' ? L'\\' : c;
    }
    return path;
}

// Copies tests/machines/<name> into the program folder; its full path there.
inline std::wstring CapturedMachineInProgramFolder(const char* name) {
    namespace fs = std::filesystem;
    const fs::path source = SourcePath(std::string("machines/") + name);
    const fs::path target = fs::path(kCapturedMachinesFolder) / platform::win32::Widen(name);
    std::error_code error;
    fs::create_directories(target, error);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source, error)) {
        const fs::path to = target / fs::relative(entry.path(), source);
        if (entry.is_directory()) {
            fs::create_directories(to, error);
        } else {
            fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing, error);
        }
        EXPECT_FALSE(error) << "copying the captured machine: " << error.message();
    }
    return fs::absolute(target).wstring();
}

// Takes the copies out of the program folder again (the installer packs that folder).
inline void RemoveCapturedMachines() {
    std::error_code error;
    std::filesystem::remove_all(kCapturedMachinesFolder, error);
}

}  // namespace testing_wine
