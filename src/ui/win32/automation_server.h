#pragma once
// The automation hook: a named-pipe server on a worker thread. Each connection carries one
// request line; the request is handed to the main thread through the dispatcher's queue, whose
// wake-up message every loop of the main thread dispatches (modal ones included), and the answer
// goes back on the same connection. Started only when QUILLON_AUTOMATION names a pipe.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/automation_protocol.h"
#include "platform/call_queue.h"
#include "platform/win32/handles.h"

namespace ui::win32 {

class TAutomationServer {
  public:
    using THandler = std::function<std::string(const automation::TRequest&)>;

    // Serves `pipeName` (must begin with \\.\pipe\); `handler` answers each request on the main
    // thread, reached through `mainThread`. Construct and destroy on the main thread.
    TAutomationServer(const std::wstring& pipeName, std::shared_ptr<platform::CallQueue> mainThread,
                      THandler handler);
    // Stops the worker and waits for it; requests still queued are then answered without the handler.
    ~TAutomationServer();
    TAutomationServer(const TAutomationServer&) = delete;
    TAutomationServer& operator=(const TAutomationServer&) = delete;

    // The pipe name from QUILLON_AUTOMATION, when set to a valid local pipe name.
    static std::optional<std::wstring> PipeNameFromEnvironment();

    // Answer text the main thread gives while a component is not (yet) visible; the worker then
    // asks again until the wait's time is up.
    static constexpr const char* kNotVisible = "not visible";

    // Main thread, when a modal loop (menu, dialog, moving the window) begins: the requests whose
    // handlers are running are answered "ok" now. The loop waits for the user, and the client
    // would otherwise wait with it and could send nothing more; later requests are answered
    // inside the loop.
    static void AnswerRunningRequests();

  private:
    struct TJob;
    // Main thread: runs the handler and hands its answer back to the waiting worker. Exceptions
    // become error answers.
    static void Answer(TJob& job, const THandler* handler);
    static void Finish(TJob& job, std::string answer);
    // The requests whose handlers run on the main thread now, innermost last (a handler that
    // pumps messages may answer another request inside).
    static std::vector<TJob*>& Running();
    void Run();
    void Serve(HANDLE pipe);
    std::string Dispatch(const automation::TRequest& request);
    std::string AskMainThread(const automation::TRequest& request);

    std::wstring pipeName_;
    std::shared_ptr<platform::CallQueue> mainThread_;
    // Reached by queued requests through a weak pointer: gone with the server.
    std::shared_ptr<const THandler> handler_;
    platform::win32::UniqueHandle stop_;
    std::thread worker_;
};

}  // namespace ui::win32
