// Starts the program with the crash test hook (QUILLON_CRASH_TEST) and checks what the reporter
// leaves behind: the report and minidump pair, the exit code, and the dialog with its buttons.
#include <windows.h>
#include <mapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "crash/crash_facts.h"
#include "crash/minidump_directory.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"
#include "ui/win32/automation_client.h"
#include "wine/started_processes.h"

namespace {

using platform::win32::UniqueHandle;
using ui::automation::TItem;

// Generous: writing a dump under Wine on a busy machine takes a minute or more.
constexpr DWORD kRunTimeoutMs = 300000;

struct TChild {
    UniqueHandle process;
    DWORD id = 0;
};

TChild Start(const std::wstring& arguments, const wchar_t* crashKind, const std::wstring& pipe = {}) {
    SetEnvironmentVariableW(L"QUILLON_CRASH_TEST", crashKind);
    if (!pipe.empty()) {
        SetEnvironmentVariableW(L"QUILLON_AUTOMATION", pipe.c_str());
    }
    std::wstring commandLine = L"\"..\\bin\\quillon.exe\" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(L"..\\bin\\quillon.exe", commandLine.data(), nullptr, nullptr, FALSE,
                                        0, nullptr, L"..\\bin", &si, &pi);
    SetEnvironmentVariableW(L"QUILLON_CRASH_TEST", nullptr);
    SetEnvironmentVariableW(L"QUILLON_AUTOMATION", nullptr);
    TChild child;
    if (started) {
        CloseHandle(pi.hThread);
        child.process = UniqueHandle(pi.hProcess);
        child.id = pi.dwProcessId;
    }
    return child;
}

std::wstring CrashFolder() {
    wchar_t appData[MAX_PATH]{};
    SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData);
    return std::wstring(appData) + L"\\Brevant Software\\Quillon\\Crashes\\";
}

// Where the reporter writes when the crash folder cannot be made.
std::wstring FallbackFolder() {
    wchar_t temp[MAX_PATH + 1]{};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = temp;
    if (!folder.empty() && folder.back() != L'\\') {
        folder.push_back(L'\\');
    }
    return folder + L"Quillon Crashes\\";
}

// The files one process left ("Crash <time> <pid>.txt" and ".dmp"), by extension.
std::map<std::wstring, std::wstring> FilesOf(DWORD processId, const std::wstring& folder = CrashFolder()) {
    std::map<std::wstring, std::wstring> files;
    WIN32_FIND_DATAW found{};
    platform::win32::UniqueFind find(
        FindFirstFileW((folder + L"Crash * " + std::to_wstring(processId) + L".*").c_str(), &found));
    if (!find) {
        return files;
    }
    do {
        const std::wstring name = found.cFileName;
        files[name.substr(name.size() - 4)] = folder + name;
    } while (FindNextFileW(find.Get(), &found));
    return files;
}

std::string ReadAll(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Hex8(std::uint32_t value) {
    char buffer[16];
    snprintf(buffer, sizeof buffer, "0x%08X", value);
    return buffer;
}

struct TKindCase {
    const wchar_t* kind;
    std::uint32_t code;
    const char* caughtBy;
};

const TKindCase kKinds[] = {
    {L"access-violation", crash::kCodeAccessViolation, "unhandled structured exception"},
    {L"stack-overflow", crash::kCodeStackOverflow, "unhandled structured exception"},
    {L"terminate", crash::kCodeTerminate, "std::terminate"},
    {L"pure-virtual", crash::kCodePureVirtualCall, "pure virtual function call"},
    {L"invalid-parameter", crash::kCodeInvalidParameter, "invalid parameter passed to the C runtime"},
    {L"handler", crash::kCodeCppException, "C++ exception escaping an event handler"},
};

// The scheduled check has nobody to answer a dialog: every kind writes its pair and ends the
// program with the error's code, without a window.
TEST(CrashReporterWine, EachKindWritesAReportAndADumpAndEndsTheUnattendedRun) {
    for (const TKindCase& c : kKinds) {
        SCOPED_TRACE(platform::win32::Narrow(c.kind));
        TChild child = Start(L"DEVICE=CRASHTEST", c.kind);
        ASSERT_TRUE(child.process);
        ASSERT_EQ(WaitForSingleObject(child.process.Get(), kRunTimeoutMs), WAIT_OBJECT_0)
            << "still running: a dialog would be waiting for nobody";
        DWORD exitCode = 0;
        GetExitCodeProcess(child.process.Get(), &exitCode);
        EXPECT_EQ(exitCode, c.code);

        auto files = FilesOf(child.id);
        ASSERT_TRUE(files.count(L".txt")) << "no report";
        ASSERT_TRUE(files.count(L".dmp")) << "no minidump";
        const std::string report = ReadAll(files[L".txt"]);
        EXPECT_NE(report.find("Exception code:     " + Hex8(c.code)), std::string::npos) << report;
        EXPECT_NE(report.find(std::string("Caught by:          ") + c.caughtBy), std::string::npos) << report;
        EXPECT_NE(report.find("quillon.exe"), std::string::npos) << "the loaded modules are listed";
        EXPECT_NE(report.find("Windows version:    Windows "), std::string::npos);
        EXPECT_EQ(report.find("Call stack of the faulting thread:\r\n  (not available)"), std::string::npos)
            << report;

        const std::string bytes = ReadAll(files[L".dmp"]);
        const auto dump = testing_crash::ReadMinidumpDirectory(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_TRUE(dump.valid) << bytes.size() << " bytes";
        EXPECT_TRUE(dump.Find(testing_crash::kExceptionStream));
        EXPECT_TRUE(dump.Find(testing_crash::kThreadListStream));
        EXPECT_TRUE(dump.Find(testing_crash::kModuleListStream));
        EXPECT_EQ(dump.exceptionCode, c.code);
        EXPECT_GT(dump.threadCount, 0u);
        EXPECT_GT(dump.moduleCount, 0u);
    }
}

class CrashDialogWine : public ::testing::Test {
  protected:
    void SetUp() override {
        pipe_ = L"\\\\.\\pipe\\quillon-crash-test-" + std::to_wstring(GetCurrentProcessId());
    }
    void TearDown() override {
        if (child_.process && WaitForSingleObject(child_.process.Get(), 0) == WAIT_TIMEOUT) {
            TerminateProcess(child_.process.Get(), 1);
            WaitForSingleObject(child_.process.Get(), 5000);
        }
    }

    ui::automation::TAnswer Ask(const std::string& request) {
        const auto reply = ui::win32::SendAutomationRequest(pipe_, request, 30000);
        return reply.delivered ? reply.answer : ui::automation::TAnswer{false, reply.failure};
    }

    // The open crash dialog's buttons by caption, once it is there (and, when given, once it
    // satisfies `shows`); the dialog itself is kept in dialog_.
    std::map<std::string, TItem> WaitForDialog(
        const std::function<bool(const TItem&, const std::map<std::string, TItem>&)>& shows = {}) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunTimeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            const auto answer = Ask("list");
            std::map<std::string, TItem> buttons;
            bool dialog = false;
            for (const auto& item : ui::automation::ParseList(answer.payload)) {
                if (item.name == "TaskDialog") {  // the open one, not the form's own
                    dialog = true;
                    dialog_ = item;
                }
                if (item.className == "TDialogButton" && item.caption) {
                    buttons[*item.caption] = item;
                }
            }
            if (answer.ok && dialog && (!shows || shows(dialog_, buttons))) {
                return buttons;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return {};
    }

    // Messages of the language the program applies: the stored choice, else English (the prefix's
    // system language).
    static std::string Message(int n) {
        wchar_t code[8] = L"en";
        DWORD size = sizeof code;
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Brevant\\Quillon", L"Language", RRF_RT_REG_SZ, nullptr,
                     code, &size);
        wchar_t path[MAX_PATH];
        GetFullPathNameW((L"..\\bin\\" + std::wstring(code) + L".ini").c_str(), MAX_PATH, path, nullptr);
        wchar_t value[512]{};
        GetPrivateProfileStringW(L"FormMain", (L"Str" + std::to_wstring(n)).c_str(), L"", value, 512, path);
        return platform::win32::Narrow(value);
    }

    std::wstring pipe_;
    TChild child_;
    TItem dialog_;
};

TEST_F(CrashDialogWine, AHandlerErrorOffersToContinueAndTheProgramGoesOn) {
    child_ = Start(L"", L"handler", pipe_);
    ASSERT_TRUE(child_.process);
    auto buttons = WaitForDialog();
    ASSERT_EQ(buttons.size(), 5u);
    for (int message : {4, 5, 6, 7, 8}) {
        EXPECT_TRUE(buttons.count(Message(message))) << Message(message);
    }
    ASSERT_TRUE(buttons[Message(6)].id.has_value());
    EXPECT_TRUE(Ask("dialog-press " + std::to_string(*buttons[Message(6)].id)).ok);

    EXPECT_TRUE(Ask("wait-visible RzPanelSystem 30000").ok) << "the window is still there";
    EXPECT_TRUE(FilesOf(child_.id).count(L".txt"));
    EXPECT_TRUE(Ask("quit").ok);
    EXPECT_EQ(WaitForSingleObject(child_.process.Get(), 10000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(child_.process.Get(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
}

TEST_F(CrashDialogWine, AFatalErrorOffersNoContinueAndRestartStartsTheProgramAgain) {
    child_ = Start(L"", L"access-violation", pipe_);
    ASSERT_TRUE(child_.process);
    auto buttons = WaitForDialog();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_FALSE(buttons.count(Message(6))) << "no continue after an access violation";
    ASSERT_TRUE(buttons.count(Message(7)) && buttons[Message(7)].id.has_value());
    Ask("dialog-press " + std::to_string(*buttons[Message(7)].id));

    ASSERT_EQ(WaitForSingleObject(child_.process.Get(), 30000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(child_.process.Get(), &exitCode);
    EXPECT_EQ(exitCode, crash::kCodeAccessViolation);
    // The second process serves the same pipe (it inherited the environment, not the test hook).
    const auto restarted = Ask("wait-visible RzPanelSystem 60000");
    EXPECT_TRUE(restarted.ok) << restarted.payload;
    bool dialogOpen = false;
    for (const auto& item : ui::automation::ParseList(Ask("list").payload)) {
        dialogOpen = dialogOpen || item.name == "TaskDialog";  // an open dialog, not the form's own
    }
    EXPECT_FALSE(dialogOpen) << "the new process runs without error";
    EXPECT_TRUE(Ask("quit").ok);
}

// A file where the crash folder should be: the folder cannot be made, the pair goes to the
// temporary folder and the dialog still comes.
TEST_F(CrashDialogWine, AnUnwritableCrashFolderFallsBackToTheTemporaryFolderAndStillAsks) {
    std::wstring folder = CrashFolder();
    folder.pop_back();  // no trailing backslash: the path names the folder itself
    const std::wstring aside = folder + L".aside-" + std::to_wstring(GetCurrentProcessId());
    const bool moved = MoveFileW(folder.c_str(), aside.c_str()) != FALSE;
    UniqueHandle blocker(
        CreateFileW(folder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(blocker) << "the file in the folder's place, error " << GetLastError();
    blocker = UniqueHandle();
    struct TRestore {
        std::wstring folder, aside;
        bool moved;
        ~TRestore() {
            DeleteFileW(folder.c_str());
            if (moved) {
                MoveFileW(aside.c_str(), folder.c_str());
            }
        }
    } restore{folder, aside, moved};

    child_ = Start(L"", L"handler", pipe_);
    ASSERT_TRUE(child_.process);
    auto buttons = WaitForDialog();
    ASSERT_EQ(buttons.size(), 5u) << "the dialog comes although the crash folder cannot be made";
    auto files = FilesOf(child_.id, FallbackFolder());
    EXPECT_TRUE(files.count(L".txt")) << "the report is in the temporary folder";
    EXPECT_TRUE(files.count(L".dmp")) << "so is the minidump";
    ASSERT_TRUE(buttons[Message(6)].id.has_value());
    EXPECT_TRUE(Ask("dialog-press " + std::to_string(*buttons[Message(6)].id)).ok);
    EXPECT_TRUE(Ask("quit").ok);
    EXPECT_EQ(WaitForSingleObject(child_.process.Get(), 10000), WAIT_OBJECT_0);
    for (const auto& [extension, path] : files) {
        DeleteFileW(path.c_str());
    }
}

// A registry value set for one test and put back as it was afterwards (the key is removed when the
// test created it).
class TRegistryDefault {
  public:
    TRegistryDefault(HKEY root, std::wstring key, const std::wstring& value)
        : root_(root), key_(std::move(key)) {
        HKEY existing = nullptr;
        existed_ = RegOpenKeyExW(root_, key_.c_str(), 0, KEY_READ, &existing) == ERROR_SUCCESS;
        if (existed_) {
            wchar_t old[512]{};
            DWORD size = sizeof old;
            hadValue_ =
                RegGetValueW(existing, nullptr, nullptr, RRF_RT_REG_SZ, nullptr, old, &size) == ERROR_SUCCESS;
            old_ = old;
            RegCloseKey(existing);
        }
        Set(value);
    }
    ~TRegistryDefault() {
        if (!existed_) {
            RegDeleteTreeW(root_, key_.c_str());
        } else if (hadValue_) {
            Set(old_);
        } else {
            RegDeleteKeyValueW(root_, key_.c_str(), nullptr);
        }
    }
    TRegistryDefault(const TRegistryDefault&) = delete;
    TRegistryDefault& operator=(const TRegistryDefault&) = delete;

  private:
    void Set(const std::wstring& value) {
        RegSetKeyValueW(root_, key_.c_str(), nullptr, REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    HKEY root_;
    std::wstring key_, old_;
    bool existed_ = false, hadValue_ = false;
};

std::wstring FullPath(const wchar_t* relative) {
    wchar_t path[MAX_PATH]{};
    GetFullPathNameW(relative, MAX_PATH, path, nullptr);
    return path;
}

// The first process `parent` started whose program is `exe`, waited for.
// (Wine's desktop process, started for the first window of a session, is an Explorer too: `with`
// tells the one asked to show a file.)
std::optional<testing_crash::TStartedProcess> WaitForStarted(DWORD parent, const std::wstring& exe,
                                                             const std::wstring& with = {}) {
    for (int i = 0; i < 240; ++i) {
        for (const auto& started : testing_crash::StartedBy(parent)) {
            if (started.exe == exe && started.commandLine.find(with) != std::wstring::npos) {
                return started;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return std::nullopt;
}

std::wstring Lower(std::wstring text) {
    CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

class CrashDialogActionsWine : public CrashDialogWine {
  protected:
    // Starts a handler error and waits for its dialog; the report's path is kept in report_.
    std::map<std::string, TItem> StartHandlerError() {
        child_ = Start(L"", L"handler", pipe_);
        EXPECT_TRUE(child_.process);
        auto buttons = WaitForDialog();
        const auto files = FilesOf(child_.id);
        EXPECT_TRUE(files.count(L".txt") && files.count(L".dmp"));
        report_ = files.count(L".txt") ? files.at(L".txt") : std::wstring();
        dump_ = files.count(L".dmp") ? files.at(L".dmp") : std::wstring();
        return buttons;
    }

    void Press(std::map<std::string, TItem>& buttons, int message) {
        ASSERT_TRUE(buttons.count(Message(message)) && buttons[Message(message)].id.has_value())
            << Message(message);
        EXPECT_TRUE(Ask("dialog-press " + std::to_string(*buttons[Message(message)].id)).ok);
    }

    // Explorer was asked to show the crash folder with the report selected.
    void ExpectReportSelectedInExplorer() {
        const auto explorer = WaitForStarted(child_.id, L"explorer.exe", L"/select,");
        ASSERT_TRUE(explorer) << "Explorer was not started";
        testing_crash::EndProcess(explorer->id);
        wchar_t windows[MAX_PATH]{};
        GetWindowsDirectoryW(windows, MAX_PATH);
        const std::wstring expected = std::wstring(L"\"")
                                          .append(windows)
                                          .append(L"\\explorer.exe\" /select,\"")
                                          .append(report_)
                                          .append(L"\"");
        EXPECT_EQ(Lower(explorer->commandLine), Lower(expected));
    }

    // Continue, then an orderly end of the program that went on.
    void ContinueAndQuit() {
        auto buttons = WaitForDialog();
        Press(buttons, 6);
        EXPECT_TRUE(Ask("wait-visible RzPanelSystem 30000").ok);
        EXPECT_TRUE(Ask("quit").ok);
        EXPECT_EQ(WaitForSingleObject(child_.process.Get(), 10000), WAIT_OBJECT_0);
    }

    std::wstring report_, dump_;
};

// "Show" opens the report with the program associated with text files (the association Windows
// has; Wine's prefix has the text file class but no entry for the extension), then the dialog
// comes back.
TEST_F(CrashDialogActionsWine, ShowOpensTheReportInTheTextEditorAndTheDialogComesBack) {
    TRegistryDefault association(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.txt", L"txtfile");
    auto buttons = StartHandlerError();
    ASSERT_FALSE(report_.empty());
    Press(buttons, 5);

    const auto editor = WaitForStarted(child_.id, L"notepad.exe");
    if (!editor) {
        for (const auto& started : testing_crash::StartedBy(child_.id)) {
            ADD_FAILURE() << "started instead: " << platform::win32::Narrow(started.commandLine);
        }
    }
    ASSERT_TRUE(editor) << "no text editor was started";
    testing_crash::EndProcess(editor->id);
    // The report is the quoted argument. Wine's notepad ends that argument in place once it has
    // parsed it (the closing quote becomes a zero), so a command line read after that shows a zero.
    const std::wstring line = Lower(editor->commandLine);
    const std::wstring opened = Lower(std::wstring(L"\"").append(report_));
    const std::size_t at = line.find(opened);
    ASSERT_NE(at, std::wstring::npos) << platform::win32::Narrow(editor->commandLine);
    const std::size_t end = at + opened.size();
    EXPECT_TRUE(end < line.size() && (line[end] == L'"' || line[end] == L'\0'))
        << platform::win32::Narrow(editor->commandLine);
    buttons = WaitForDialog();
    EXPECT_EQ(buttons.size(), 5u) << "the same choices again";
    ContinueAndQuit();
}

// No program for text files: Explorer shows the crash folder with the report selected.
TEST_F(CrashDialogActionsWine, ShowWithoutATextProgramSelectsTheReportInExplorer) {
    TRegistryDefault association(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.txt", L"Quillon.Test.NoProgram");
    auto buttons = StartHandlerError();
    ASSERT_FALSE(report_.empty());
    Press(buttons, 5);
    ExpectReportSelectedInExplorer();
    ContinueAndQuit();
}

// The mail program registered as the system's mail client gets both files through Simple MAPI;
// the dialog then thanks (message 10) and offers no second sending.
class CrashMailWine : public CrashDialogActionsWine {
  protected:
    void SetUp() override {
        CrashDialogActionsWine::SetUp();
        record_ = FullPath(L"crash-mail-record.txt");
        DeleteFileW(record_.c_str());
        SetEnvironmentVariableW(L"QUILLON_TEST_MAIL_RECORD", record_.c_str());
        client_.emplace(HKEY_LOCAL_MACHINE, L"Software\\Clients\\Mail", kClient);
        const std::wstring library = FullPath(L"mail_stand_in.dll");
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, (std::wstring(L"Software\\Clients\\Mail\\") + kClient).c_str(),
                        L"DLLPath", REG_SZ, library.c_str(),
                        static_cast<DWORD>((library.size() + 1) * sizeof(wchar_t)));
    }
    void TearDown() override {
        CrashDialogActionsWine::TearDown();
        SetEnvironmentVariableW(L"QUILLON_TEST_MAIL_RECORD", nullptr);
        SetEnvironmentVariableW(L"QUILLON_TEST_MAIL_RESULT", nullptr);
        client_.reset();
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(L"Software\\Clients\\Mail\\") + kClient).c_str());
        DeleteFileW(record_.c_str());
    }

    static constexpr wchar_t kClient[] = L"Quillon Test Mail";
    std::wstring record_;
    std::optional<TRegistryDefault> client_;
};

TEST_F(CrashMailWine, SendHandsTheReportAndTheDumpToTheMailProgramAndThanks) {
    auto buttons = StartHandlerError();
    ASSERT_FALSE(report_.empty());
    Press(buttons, 4);
    buttons = WaitForDialog([](const TItem& dialog, const auto&) {
        return dialog.footer.has_value() && !dialog.footer->empty();
    });
    EXPECT_EQ(dialog_.footer.value_or(""), Message(10));
    EXPECT_FALSE(buttons.count(Message(4))) << "sent once; no second offer";
    EXPECT_TRUE(buttons.count(Message(5)));

    const std::string record = ReadAll(record_);
    EXPECT_NE(record.find(std::string("file=").append(platform::win32::Narrow(report_)).append("\n")),
              std::string::npos)
        << record;
    EXPECT_NE(record.find(std::string("file=").append(platform::win32::Narrow(dump_)).append("\n")),
              std::string::npos)
        << record;
    EXPECT_NE(record.find("to=SMTP:"), std::string::npos) << record;
    EXPECT_NE(record.find(std::string("subject=").append(Message(1)).append("\n")), std::string::npos)
        << record;
    ContinueAndQuit();
}

// A mail client that cannot take the message: the crash folder is shown with the report selected
// so that the user can attach the files by hand, and sending stays on offer.
TEST_F(CrashMailWine, SendWithoutAWorkingMailProgramSelectsTheReportInExplorer) {
    SetEnvironmentVariableW(L"QUILLON_TEST_MAIL_RESULT", std::to_wstring(MAPI_E_FAILURE).c_str());
    auto buttons = StartHandlerError();
    ASSERT_FALSE(report_.empty());
    Press(buttons, 4);
    ExpectReportSelectedInExplorer();
    buttons = WaitForDialog();
    EXPECT_TRUE(buttons.count(Message(4))) << "sending is still on offer";
    EXPECT_TRUE(dialog_.footer.value_or("").empty());
    EXPECT_NE(ReadAll(record_).find("file="), std::string::npos) << "the mail client was asked";
    ContinueAndQuit();
}

}  // namespace
