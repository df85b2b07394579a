#pragma once
// quillon.exe of the build's program folder, started with a private automation pipe for one test:
// requests through the pipe, the component list by name, and an end that leaves no window behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/handles.h"
#include "ui/automation_protocol.h"
#include "ui/win32/automation_client.h"

namespace testing_wine {

inline constexpr unsigned kProgramStartTimeoutMs = 60000;
inline constexpr unsigned kProgramRequestTimeoutMs = 30000;

// The full file name of the program the tests start (bin\quillon.exe beside the test folder).
inline std::wstring ProgramFullPath() {
    wchar_t buffer[MAX_PATH * 2] = {};
    const DWORD length = ::GetFullPathNameW(L"..\\bin\\quillon.exe", MAX_PATH * 2, buffer, nullptr);
    return std::wstring(buffer, length);
}

class TProgramUnderTest {
  public:
    TProgramUnderTest() = default;
    TProgramUnderTest(const TProgramUnderTest&) = delete;
    TProgramUnderTest& operator=(const TProgramUnderTest&) = delete;
    ~TProgramUnderTest() { End(); }

    // Starts bin\quillon.exe (working folder bin\) with `arguments` after the program name; with
    // `automation` the pipe is opened. `environment` holds extra variables the program inherits,
    // taken back right after the start. False (with a test failure) when it could not start.
    bool Start(const std::wstring& arguments = L"", bool automation = true,
               const std::vector<std::pair<std::wstring, std::wstring>>& environment = {}) {
        static int started = 0;
        pipe_ = L"\\\\.\\pipe\\quillon-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(++started);
        std::vector<std::pair<std::wstring, std::wstring>> variables = environment;
        if (automation) {
            variables.emplace_back(L"QUILLON_AUTOMATION", pipe_);
        }
        for (const auto& [name, value] : variables) {
            ::SetEnvironmentVariableW(name.c_str(), value.c_str());
        }
        std::wstring commandLine = L"\"..\\bin\\quillon.exe\"" + arguments;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        const BOOL ok = ::CreateProcessW(L"..\\bin\\quillon.exe", commandLine.data(), nullptr, nullptr, FALSE,
                                         0, nullptr, L"..\\bin", &si, &pi);
        const DWORD error = ::GetLastError();
        for (const auto& variable : variables) {
            ::SetEnvironmentVariableW(variable.first.c_str(), nullptr);
        }
        EXPECT_TRUE(ok) << "quillon.exe could not be started, error " << error;
        if (!ok) {
            return false;
        }
        process_ = platform::win32::UniqueHandle(pi.hProcess);
        processId_ = pi.dwProcessId;
        ::CloseHandle(pi.hThread);
        return true;
    }

    // One request through the pipe; a request that was not delivered fails the test.
    ui::automation::TAnswer Ask(const std::string& request, unsigned timeoutMs = kProgramRequestTimeoutMs) {
        const auto reply = ui::win32::SendAutomationRequest(pipe_, request, timeoutMs);
        EXPECT_TRUE(reply.delivered) << request << ": " << reply.failure;
        return reply.answer;
    }

    // Waits until the start-up page shows (bounded).
    bool WaitUntilShown(const std::string& panel = "RzPanelSystem") {
        return Ask("wait-visible " + panel + " " + std::to_string(kProgramStartTimeoutMs),
                   kProgramStartTimeoutMs + 10000)
            .ok;
    }

    std::map<std::string, ui::automation::TItem> List() {
        const auto answer = Ask("list");
        EXPECT_TRUE(answer.ok) << answer.payload;
        std::map<std::string, ui::automation::TItem> byName;
        for (auto& item : ui::automation::ParseList(answer.payload)) {
            byName[item.name] = item;
        }
        return byName;
    }

    // Polls the list until the component's caption is not empty (bounded); the caption then.
    std::string WaitForCaption(const std::string& name) {
        for (int i = 0; i < 300; ++i) {
            const std::string caption = List()[name].caption.value_or("");
            if (!caption.empty()) {
                return caption;
            }
            ::Sleep(100);
        }
        return {};
    }

    // Asks the window to close and checks that the process ends.
    void Quit() {
        EXPECT_TRUE(Ask("quit").ok);
        EXPECT_EQ(::WaitForSingleObject(process_.Get(), 10000), WAIT_OBJECT_0) << "the window did not close";
    }

    // Ends a program a failed test left running.
    void End() {
        if (process_ && ::WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(process_.Get(), 1);
            ::WaitForSingleObject(process_.Get(), 5000);
        }
    }

    HANDLE Process() const { return process_.Get(); }
    DWORD ProcessId() const { return processId_; }

  private:
    std::wstring pipe_;
    platform::win32::UniqueHandle process_;
    DWORD processId_ = 0;
};

}  // namespace testing_wine
