#pragma once
// The automation hook: a named-pipe server on a worker thread. Each connection carries one
// request line; the request is handed to the main thread through a posted window message, and
// the answer goes back on the same connection. Started only when QUILLON_AUTOMATION names a pipe.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ui/automation_protocol.h"
#include "ui/win32/kernel_handle.h"

namespace ui::win32 {

class TAutomationServer {
  public:
    using THandler = std::function<std::string(const automation::TRequest&)>;

    // Serves `pipeName` (must begin with \\.\pipe\) and posts requests to `target` as `message`.
    TAutomationServer(const std::wstring& pipeName, HWND target, UINT message);
    ~TAutomationServer();  // stops the worker and waits for it
    TAutomationServer(const TAutomationServer&) = delete;
    TAutomationServer& operator=(const TAutomationServer&) = delete;

    // The pipe name from QUILLON_AUTOMATION, when set to a valid local pipe name.
    static std::optional<std::wstring> PipeNameFromEnvironment();

    // Main thread, on receipt of the posted message: runs the handler and hands its answer back
    // to the waiting worker. Exceptions become error answers.
    static void Answer(LPARAM job, const THandler& handler);

    // Answer text the main thread gives while a component is not (yet) visible; the worker then
    // asks again until the wait's time is up.
    static constexpr const char* kNotVisible = "not visible";

  private:
    struct TJob;
    void Run();
    void Serve(HANDLE pipe);
    std::string Dispatch(const automation::TRequest& request);
    std::string AskMainThread(const automation::TRequest& request);

    std::wstring pipeName_;
    HWND target_;
    UINT message_;
    TKernelHandle stop_;
    std::thread worker_;
};

}  // namespace ui::win32
