// How long a window takes to appear: quillon.exe with its System page filled against a bare window
// (register a class, create, show). Both start as child processes in turn; the time runs from
// CreateProcess until the child owns a visible top-level window. Not a test: scripts/bench.sh runs it.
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

// Milliseconds from the start of `commandLine` until its window shows; negative on failure.
double TimeToWindow(std::wstring commandLine) {
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        return -1;
    }
    double elapsed = -1;
    for (;;) {
        Search search{pi.dwProcessId, nullptr};
        EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&search));
        QueryPerformanceCounter(&now);
        const double ms = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
                          static_cast<double>(frequency.QuadPart);
        if (search.found != nullptr) {
            elapsed = ms;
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
    return elapsed;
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_appear_bench PROGRAM RUNS | --bare\n");
        return 2;
    }
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring bare = L"\"" + std::wstring(self) + L"\" --bare";
    const std::wstring program = L"\"" + std::wstring(argv[1]) + L"\"";
    const int runs = std::max(1, _wtoi(argv[2]));
    // One start of each first: loads the files into the cache and warms the Wine server.
    TimeToWindow(bare);
    TimeToWindow(program);
    std::vector<double> bareTimes, programTimes;
    for (int i = 0; i < runs; ++i) {
        const double b = TimeToWindow(bare);
        const double p = TimeToWindow(program);
        if (b < 0 || p < 0) {
            std::fprintf(stderr, "run %d: the %s window did not appear\n", i, b < 0 ? "bare" : "program's");
            return 1;
        }
        bareTimes.push_back(b);
        programTimes.push_back(p);
    }
    const double bareMedian = Median(bareTimes), programMedian = Median(programTimes);
    std::printf("window appearing, medians of %d alternating starts\n", runs);
    std::printf("  bare Win32 window        %8.1f ms\n", bareMedian);
    std::printf("  quillon, System filled   %8.1f ms\n", programMedian);
    std::printf("  ratio quillon/bare: %.2f\n", bareMedian > 0 ? programMedian / bareMedian : 0.0);
    return 0;
}
