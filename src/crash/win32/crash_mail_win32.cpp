/*
 * Passes a crash report and its optional dump to the user's mail program as attachments and falls
 * back to Explorer when that gives no usable answer. SendReport runs the blocking mail call on a
 * worker thread, while the calling thread shows a progress dialog that polls a flag set by the
 * worker. Both sides share one job on SendReport's stack, so the worker is joined before the
 * result is read or the function returns. The outcome comes from the mail call's code, not from
 * how the dialog was closed.
 */
#include "crash/win32/crash_mail_win32.h"

#include <commctrl.h>
#include <mapi.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/log.h"
#include "crash/win32/simple_mapi_wide.h"
#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/wide.h"

namespace crash::win32 {
namespace {

using platform::win32::ProcAddress;
using platform::win32::Widen;

using MapiSendMailFn = ULONG(PASCAL*)(LHANDLE, ULONG_PTR, MapiMessage*, FLAGS, ULONG);

std::string Ansi(const std::wstring& text) {
    // WideCharToMultiByte treats a source length of 0 as an error, so empty text is answered here.
    if (text.empty()) {
        return {};
    }
    // The first call only measures. As the length is passed explicitly, the size leaves out the
    // terminating null, which std::string adds itself.
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

// Gives the name shown for an attachment: "C:\a\report.txt" becomes "report.txt", and a path
// without a backslash comes back whole.
std::wstring FileNameOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Simple MAPI's answer, through the wide entry where the system has it.
ULONG MapiSend(const std::wstring& report, const std::wstring& dump, const std::string& recipient,
               const std::string& subject) {
    const platform::win32::UniqueModule mapi(
        LoadLibraryExW(L"mapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    std::vector<std::wstring> paths = {report};
    // An empty dump path means no dump was written; the report then goes alone.
    if (!dump.empty()) {
        paths.push_back(dump);
    }
    // Simple MAPI wants the address type in front. The recipient "user@host" becomes
    // "SMTP:user@host", and skipping the 5 characters of "SMTP:" below gives the bare address as
    // display name.
    std::wstring address = L"SMTP:" + Widen(recipient);
    std::wstring wideSubject = Widen(subject);
    if (const auto sendW = ProcAddress<MapiSendMailWFn>(mapi.Get(), "MAPISendMailW")) {
        std::vector<std::wstring> names;
        std::vector<MapiFileDescW> files;
        for (auto& path : paths) {
            names.push_back(FileNameOf(path));
        }
        // A second loop, because the descriptors keep raw pointers into the names: growing that
        // vector could move its strings and leave earlier pointers dangling. The position -1 means
        // the attachment has no set place in the message text.
        for (std::size_t i = 0; i < paths.size(); ++i) {
            files.push_back({0, 0, static_cast<ULONG>(-1), paths[i].data(), names[i].data(), nullptr});
        }
        MapiRecipDescW to{0, MAPI_TO, address.data() + 5, address.data(), 0, nullptr};
        MapiMessageW message{};
        message.lpszSubject = wideSubject.data();
        message.nRecipCount = 1;
        message.lpRecips = &to;
        message.nFileCount = static_cast<ULONG>(files.size());
        message.lpFiles = files.data();
        // The flags let the mail program ask for a logon and show the message for editing before
        // it is sent.
        return sendW(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
    }
    // The ANSI entry is second choice, as characters outside the system code page are replaced in
    // the conversion.
    if (const auto send = ProcAddress<MapiSendMailFn>(mapi.Get(), "MAPISendMail")) {
        std::vector<std::string> ansiPaths, names;
        for (auto& path : paths) {
            ansiPaths.push_back(Ansi(path));
            names.push_back(Ansi(FileNameOf(path)));
        }
        std::vector<MapiFileDesc> files;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            files.push_back({0, 0, static_cast<ULONG>(-1), ansiPaths[i].data(), names[i].data(), nullptr});
        }
        std::string ansiAddress = Ansi(address);
        std::string ansiSubject = Ansi(wideSubject);
        MapiRecipDesc to{0, MAPI_TO, ansiAddress.data() + 5, ansiAddress.data(), 0, nullptr};
        MapiMessage message{};
        message.lpszSubject = ansiSubject.data();
        message.nRecipCount = 1;
        message.lpRecips = &to;
        message.nFileCount = static_cast<ULONG>(files.size());
        message.lpFiles = files.data();
        return send(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
    }
    return MAPI_E_NOT_SUPPORTED;
}

// Shared by the worker and the dialog callback. Only the flag is atomic, since the result is read
// after the join.
struct TSendJob {
    std::wstring report, dump;
    std::string recipient, subject;
    std::atomic<bool> done{false};
    ULONG result = MAPI_E_FAILURE;
};

// Closes the progress dialog once the mail program has answered.
HRESULT CALLBACK ProgressEvents(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR data) {
    auto* job = reinterpret_cast<TSendJob*>(data);
    if (notification == TDN_CREATED) {
        SendMessageW(dialog, TDM_SET_PROGRESS_BAR_MARQUEE, TRUE, 0);
    }
    if (notification == TDN_TIMER && job->done.load()) {
        // The click works only because the dialog has a Cancel button; returning S_OK for it lets
        // the dialog close.
        SendMessageW(dialog, TDM_CLICK_BUTTON, IDCANCEL, 0);
    }
    return S_OK;
}

}  // namespace

bool ShowInFolder(const std::wstring& file) {
    wchar_t windows[MAX_PATH + 1]{};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    // On success the length excludes the null; a value above MAX_PATH is the size a larger buffer
    // would need.
    if (length == 0 || length > MAX_PATH) {
        return false;
    }
    const std::wstring explorer = std::wstring(windows) + L"\\explorer.exe";
    // Built as a mutable string because CreateProcessW may write to its command line. Both paths
    // are quoted to allow spaces: "C:\Windows\explorer.exe" /select,"C:\My Files\report.txt".
    std::wstring commandLine = L"\"" + explorer + L"\" /select,\"" + file + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(explorer.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        core::log::Warning("Crash reporter: showing the report in Explorer",
                           "error " + std::to_string(GetLastError()));
        return false;
    }
    // Closing the handles only releases them here; Explorer keeps running.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

TSendOutcome SendReport(HWND owner, const std::wstring& report, const std::wstring& dump,
                        const std::string& recipient, const std::string& title,
                        const std::string& sendingText) {
    TSendJob job;
    job.report = report;
    job.dump = dump;
    job.recipient = recipient;
    job.subject = title;
    // The mail program may take its time to start; the progress dialog keeps the user informed
    // and closes by itself once it has the message.
    std::thread worker([&job] {
        const platform::win32::ComScope com;
        job.result = MapiSend(job.report, job.dump, job.recipient, job.subject);
        // Set after the result, so the dialog stays up until the mail call has returned.
        job.done = true;
    });
    const platform::win32::UniqueModule comctl(
        LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
    if (const auto taskDialog = ProcAddress<TaskDialogIndirectFn>(comctl.Get(), "TaskDialogIndirect")) {
        const std::wstring wideTitle = Widen(title);
        const std::wstring content = Widen(sendingText);
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof config;
        config.hwndParent = owner;
        // The callback timer flag brings the periodic TDN_TIMER notifications; without them the
        // finished job would go unnoticed.
        config.dwFlags = TDF_SHOW_MARQUEE_PROGRESS_BAR | TDF_CALLBACK_TIMER | TDF_POSITION_RELATIVE_TO_WINDOW;
        config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
        config.pszWindowTitle = wideTitle.c_str();
        config.pszContent = content.c_str();
        config.pfCallback = &ProgressEvents;
        config.lpCallbackData = reinterpret_cast<LONG_PTR>(&job);
        // Cancel only closes the progress dialog; the mail program keeps its window.
        taskDialog(&config, nullptr, nullptr, nullptr);
    }
    // Also waits here after the user's Cancel, or when no dialog could be shown.
    worker.join();
    if (job.result == SUCCESS_SUCCESS) {
        return TSendOutcome::Sent;
    }
    // This is the user giving up in the mail program, so the folder is not opened.
    if (job.result == MAPI_USER_ABORT) {
        return TSendOutcome::Cancelled;
    }
    core::log::Info("Crash reporter: sending the report",
                    "no mail program took it (Simple MAPI error " + std::to_string(job.result) + ")");
    ShowInFolder(report);
    return TSendOutcome::FolderShown;
}

}  // namespace crash::win32
