// How long a window takes to appear: quillon.exe with its System page filled against a bare window
// (register a class, create, show). Both start as child processes in turn; the time runs from
// CreateProcess until the child owns a visible top-level window ("shown"), and on until that window's
// thread answers a message, which it does once its first paint is done and it waits for input
// ("painted": what the user sees). Not a test: scripts/bench.sh runs it.
//
//   window_appear_bench.exe PROGRAM RUNS    medians of RUNS alternating starts of each, and the ratio
//   window_appear_bench.exe --bare          the bare window itself (closes on WM_CLOSE)
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

LRESULT CALLBACK BareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int RunBareWindow() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = BareProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"BareBenchWindow";
    if (!RegisterClassExW(&wc)) {
        return 1;
    }
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"Bare", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 960, 720, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindVisible(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

struct Appearance {
    double shown = -1;    // ms until the window is visible
    double painted = -1;  // ms until its thread, the first paint done, answers a message
};

double MillisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

// When the window of `commandLine` shows and when it is painted; negative on failure.
Appearance TimeToWindow(std::wstring commandLine) {
    LARGE_INTEGER start;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        return {};
    }
    Appearance appearance;
    for (;;) {
        Search search{pi.dwProcessId, nullptr};
        EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&search));
        const double ms = MillisecondsSince(start);
        if (search.found != nullptr) {
            appearance.shown = ms;
            // A sent message is handled only when the thread asks for messages again: after the
            // paint that follows showing, or whatever else comes before its message loop.
            DWORD_PTR result = 0;
            if (SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result) != 0) {
                appearance.painted = MillisecondsSince(start);
            }
            PostMessageW(search.found, WM_CLOSE, 0, 0);
            break;
        }
        if (ms > 60000 || WaitForSingleObject(pi.hProcess, 1) != WAIT_TIMEOUT) {
            break;
        }
    }
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return appearance;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr) {
        return 2;
    }
    if (argc == 2 && std::wcscmp(argv[1], L"--bare") == 0) {
        return RunBareWindow();
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_appear_bench PROGRAM... RUNS | --bare\n");
        return 2;
    }
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The bare window first, then each program; they start in turn, so that what else the machine
    // does at the time weighs on all of them alike.
    std::vector<std::wstring> names{L"bare Win32 window"};
    std::vector<std::wstring> commands{L"\"" + std::wstring(self) + L"\" --bare"};
    for (int i = 1; i < argc - 1; ++i) {
        names.emplace_back(argv[i]);
        commands.push_back(L"\"" + std::wstring(argv[i]) + L"\"");
    }
    const int runs = std::max(1, _wtoi(argv[argc - 1]));
    // One start of each first: loads the files into the cache and warms the Wine server.
    for (const std::wstring& command : commands) {
        TimeToWindow(command);
    }
    std::vector<std::vector<double>> shown(commands.size()), painted(commands.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t c = 0; c < commands.size(); ++c) {
            const Appearance a = TimeToWindow(commands[c]);
            if (a.painted < 0) {
                std::fprintf(stderr, "run %d: the window of %ls did not appear\n", run, names[c].c_str());
                return 1;
            }
            shown[c].push_back(a.shown);
            painted[c].push_back(a.painted);
        }
    }
    std::printf("window appearing, medians of %d alternating starts (ms; ratios against the bare window)\n",
                runs);
    std::printf("  %-28s %8s %8s %7s %7s\n", "", "shown", "painted", "ratio", "ratio");
    const double bareShown = Median(shown[0]), barePainted = Median(painted[0]);
    for (std::size_t c = 0; c < commands.size(); ++c) {
        const double s = Median(shown[c]), p = Median(painted[c]);
        std::printf("  %-28ls %8.1f %8.1f %7.2f %7.2f\n", names[c].c_str(), s, p, s / bareShown,
                    p / barePainted);
    }
    return 0;
}
