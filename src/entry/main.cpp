// Entry point: the platform, the main window and the message loop.
#include <windows.h>
#include <shellapi.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/form_main.h"
#include "core/log.h"
#include "core/log_step.h"
#include "crash/test_trigger.h"
#include "crash/win32/crash_reporter_win32.h"
#include "crash/win32/crash_test_win32.h"
#include "inventory/os/os_snapshot.h"
#include "platform/win32/captured_devices.h"
#include "platform/win32/debug_output_log.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "ui/win32/dpi.h"
#include "ui/win32/form_dialogs.h"
#include "ui/win32/form_window.h"
#include "ui/win32/gdi_handles.h"
#include "ui/win32/handler_errors.h"

namespace {

void ShowError(HWND owner, const std::exception_ptr& error) {
    // The crash reporter shows its dialog instead; it returns when the user continues.
    if (ui::win32::ForwardHandlerError(error)) {
        return;
    }
    std::string text = "Unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        // Not derived from std::exception: there is no text to show beyond the default.
    }
    core::log::Error("Program: error shown to the user", text);
    ui::win32::RunMessageBox(owner, text, "Quillon", ui::TMessageBoxIcon::Error,
                             ui::TMessageBoxModality::Window);
}

// Arguments after the program name, as UTF-8. Besides DEVICE= (the scheduled check) the program
// reads only the diagnostics-log switch, which is taken out before the window sees them.
std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv) {
        for (int i = 1; i < count; ++i) {
            args.push_back(platform::win32::Narrow(argv[i]));
        }
        LocalFree(argv);
    }
    return args;
}

// Runs until WM_QUIT. Errors of calls queued by workers surface here after their message was
// dispatched; they are shown and the program goes on.
int RunMessageLoop(platform::win32::Win32Dispatcher& dispatcher, HWND owner) {
    return platform::win32::RunMessageLoop([&] {
        if (auto error = dispatcher.TakeError()) {
            ShowError(IsWindow(owner) ? owner : nullptr, error);
        }
    });
}

void ReportToCrashReporter(const std::exception_ptr& error) {
    crash::win32::TWin32CrashReporter::Instance().ReportHandlerException(error);
}

// The failure the tests ask for through QUILLON_CRASH_TEST, if any.
std::optional<crash::TCrashTest> CrashTestFromEnvironment() {
    wchar_t value[64]{};
    const DWORD length = GetEnvironmentVariableW(L"QUILLON_CRASH_TEST", value, 64);
    if (length == 0 || length >= 64) {
        return std::nullopt;
    }
    return crash::ParseCrashTest(platform::win32::Narrow(value));
}

int Run() {
    std::vector<std::string> arguments = CommandLineArguments();
    platform::win32::StartDiagnosticsLog(arguments);
    ui::win32::EnableDpiAwareness();
    std::optional<core::log::TTimedStep> untilShown(std::in_place, "Start-up", "until the window is shown");
    std::optional<core::log::TTimedStep> step(std::in_place, "Start-up", "platform");
    // The module loader restricts the library search path (SetDefaultDllDirectories) before
    // anything else loads a library.
    auto machine = std::make_unique<platform::win32::Win32Platform>();
    platform::Platform platform = machine->Get();
    const std::unique_ptr<platform::IDeviceIo> capturedDevices =
        platform::win32::CapturedDevicesFromEnvironment(machine->machine.IsElevatedAdministrator());
    if (capturedDevices) {
        platform.devices = capturedDevices.get();
    }
    step.emplace("Start-up", "graphics library");
    ui::win32::TGdiplusSession gdiplus;
    step.emplace("Start-up", "operating-system snapshot");
    // The operating-system snapshot is taken once, before any collector exists.
    inventory::InitOSSnapshot(platform);

    step.emplace("Start-up", "window components");
    app::TFormMain form(platform, std::move(arguments));
    // The System page's information is gathered while the window is built.
    form.BeginSystemPage();
    step.emplace("Start-up", "host window");
    ui::win32::TFormWindow window(form);
    window.OnClose = [&form] { form.FormClose(); };
    HWND handle = window.Window().Handle();
    // FormCreate configures the reporter; errors of event handlers go to it from then on.
    auto& crashReporter = crash::win32::TWin32CrashReporter::Instance();
    crashReporter.SetOwnerWindow(handle);
    form.CrashReporter = &crashReporter;
    ui::win32::SetHandlerErrorReporter(&ReportToCrashReporter);

    step.reset();
    int exitCode = 0;
    try {
        form.FormCreate();
    } catch (...) {
        ShowError(handle, std::current_exception());
    }
    step.emplace("Start-up", "automation pipe");
    window.StartAutomationIfRequested(machine->dispatcher.Queue());
    step.emplace("Start-up", "showing the window");
    // Test hook: the failure runs as a queued call of the main thread, like an event handler.
    if (const auto crashTest = CrashTestFromEnvironment()) {
        machine->dispatcher.Post([kind = *crashTest] { crash::win32::ProvokeCrash(kind); });
    }
    // The scheduled check hides the form; it shows it again only for its notification.
    if (form.Visible() && IsWindow(handle)) {
        window.Window().Show(SW_SHOWNORMAL);
    }
    step.reset();
    untilShown.reset();
    // The window is up: the System page's areas may now gather what the page does not show.
    form.GatherSystemPageDetails();
    exitCode = RunMessageLoop(machine->dispatcher, handle);

    try {
        form.FormDestroy();
    } catch (...) {
        // The process ends either way; the log keeps what went wrong.
        core::log::Swallowed("Program end: tearing down the main window");
    }
    return exitCode;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        return Run();
    } catch (...) {
        ShowError(nullptr, std::current_exception());
        return 1;
    }
}
