/*
 * Builds a folder path from the running test's suite and name plus a counter, empties and creates
 * it on construction, and deletes it on destruction; in between, tests put files there with Write
 * or pass Path to the code under test.
 */
#pragma once
// A fresh folder under the temporary directory for one test, removed with its content at the end.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace platform::capture::testing {

class TempFolder {
  public:
    TempFolder() {
        static std::atomic<int> counter{0};
        // Outside a running test current_test_info returns null, so construct this inside a test
        // body or fixture.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("quillon-capture-" + std::string(info->test_suite_name()) + "-" + std::string(info->name()) +
                 "-" + std::to_string(counter++));
        // The counter restarts at 0 in each process, so a killed run may have left content under
        // this same name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of the destructor, which
        // would end the process.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would share the path, and whichever died first would delete the other's folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string Str() const { return path_.string(); }
    void Write(const std::filesystem::path& relative, const std::string& bytes) const {
        std::filesystem::create_directories((path_ / relative).parent_path());
        // Binary mode keeps "\n" from turning into CR LF on Windows, so the file holds exactly the
        // given bytes.
        std::ofstream out(path_ / relative, std::ios::binary);
        out << bytes;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace platform::capture::testing
