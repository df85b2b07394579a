/*
 * A worker thread serves pipe clients one at a time: it reads a line, parses it, has the main
 * thread answer a valid request and writes the reply back before disconnecting. The two threads
 * meet in a job: the main thread stores the answer and then signals the job's event, and the
 * worker reads it after that signal. The stop event is watched together with pipe I/O, main-thread
 * answers and the pauses between visibility checks, so shutdown need not sit out their timeouts.
 */
#include "ui/win32/automation_server.h"

#include <exception>

#include "core/log.h"
#include "platform/win32/wide.h"
#include "ui/win32/modal_loops.h"

namespace ui::win32 {

// Shared by the worker and the queued call. If the worker gives up waiting, the call still writes
// into a live job, and the late answer is dropped with it.
struct TAutomationServer::TJob {
    automation::TRequest request;
    std::string answer;
    bool answered = false;  // main thread only
    platform::win32::UniqueHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

namespace {

constexpr DWORD kIoTimeoutMs = 10000;
// Longest time a request may wait for the main thread (a modal message box can hold it up).
constexpr DWORD kMainThreadTimeoutMs = 30000;
// Checked before a read, not after: 4095 bytes without a line break still allow one more read of
// up to 512, so a line can reach 4607 bytes.
constexpr std::size_t kMaxRequestBytes = 4096;

// Waits for an overlapped operation or the stop event. true when the operation completed.
bool WaitIo(HANDLE pipe, OVERLAPPED& ov, HANDLE stop, DWORD timeoutMs, DWORD& transferred) {
    const HANDLE handles[] = {ov.hEvent, stop};
    const DWORD w = WaitForMultipleObjects(2, handles, FALSE, timeoutMs);
    if (w != WAIT_OBJECT_0) {
        // The OVERLAPPED sits on a caller's stack, as does the read buffer, so the cancelled
        // operation must have ended before this returns; the TRUE below waits for that. Otherwise
        // the system could write into a dead frame.
        CancelIo(pipe);
        GetOverlappedResult(pipe, &ov, &transferred, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe, &ov, &transferred, FALSE) != FALSE;
}

// Collects bytes until a line break, the size limit or the end of the data. A read that fails,
// times out or is stopped counts as success if some text has already arrived. The timeout applies
// to a single read, not to the whole line.
bool ReadLine(HANDLE pipe, HANDLE stop, std::string& line) {
    platform::win32::UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    char buffer[512];
    while (line.find('\n') == std::string::npos && line.size() < kMaxRequestBytes) {
        OVERLAPPED ov{};
        ov.hEvent = event.Get();
        ResetEvent(event.Get());
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, sizeof buffer, &got, &ov)) {
            if (GetLastError() != ERROR_IO_PENDING || !WaitIo(pipe, ov, stop, kIoTimeoutMs, got)) {
                return !line.empty();  // the client closed after writing without a line break
            }
        } else {
            GetOverlappedResult(pipe, &ov, &got, FALSE);
        }
        if (got == 0) {
            break;
        }
        line.append(buffer, got);
    }
    if (const auto eol = line.find('\n'); eol != std::string::npos) {
        line.resize(eol);
    }
    return true;
}

void WriteAll(HANDLE pipe, HANDLE stop, const std::string& text) {
    platform::win32::UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::size_t sent = 0;
    while (sent < text.size()) {
        OVERLAPPED ov{};
        ov.hEvent = event.Get();
        ResetEvent(event.Get());
        DWORD put = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - sent, 65536));
        if (!WriteFile(pipe, text.data() + sent, chunk, &put, &ov)) {
            if (GetLastError() != ERROR_IO_PENDING || !WaitIo(pipe, ov, stop, kIoTimeoutMs, put)) {
                return;
            }
        } else {
            GetOverlappedResult(pipe, &ov, &put, FALSE);
        }
        if (put == 0) {
            return;
        }
        sent += put;
    }
    // Waits until the client has read everything, because DisconnectNamedPipe in Run discards
    // bytes still unread.
    FlushFileBuffers(pipe);
}

}  // namespace

TAutomationServer::TAutomationServer(const std::wstring& pipeName,
                                     std::shared_ptr<platform::CallQueue> mainThread, THandler handler)
    : pipeName_(pipeName),
      mainThread_(std::move(mainThread)),
      handler_(std::make_shared<const THandler>(std::move(handler))),
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    SetModalLoopListener(&TAutomationServer::AnswerRunningRequests);
    worker_ = std::thread([this] { Run(); });
}

TAutomationServer::~TAutomationServer() {
    SetModalLoopListener({});
    handler_.reset();
    // Set before the join. The worker may be waiting for a client with no timeout, and the join
    // would then never return.
    SetEvent(stop_.Get());
    if (worker_.joinable()) {
        worker_.join();
    }
}

std::optional<std::wstring> TAutomationServer::PipeNameFromEnvironment() {
    wchar_t buffer[256] = {};
    const DWORD n = GetEnvironmentVariableW(L"QUILLON_AUTOMATION", buffer, 256);
    if (n == 0 || n >= 256) {
        return std::nullopt;
    }
    const std::wstring name(buffer, n);
    const std::wstring prefix = L"\\\\.\\pipe\\";
    if (name.size() <= prefix.size() || _wcsnicmp(name.c_str(), prefix.c_str(), prefix.size()) != 0) {
        return std::nullopt;
    }
    return name;
}

void TAutomationServer::Run() {
    bool first = true;
    while (WaitForSingleObject(stop_.Get(), 0) != WAIT_OBJECT_0) {
        // Local clients only; the first instance claims the name so no other process can own it.
        const DWORD openMode =
            PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
        platform::win32::UniqueHandle pipe(
            CreateNamedPipeW(pipeName_.c_str(), openMode,
                             PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                             65536, 4096, 0, nullptr));
        if (!pipe) {
            return;
        }
        first = false;
        platform::win32::UniqueHandle connected(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        OVERLAPPED ov{};
        ov.hEvent = connected.Get();
        bool ready = ConnectNamedPipe(pipe.Get(), &ov) != FALSE;
        if (!ready) {
            const DWORD error = GetLastError();
            // A client got in between creating the pipe and connecting it. The event is not
            // signalled in that case, so waiting on it would hang.
            if (error == ERROR_PIPE_CONNECTED) {
                ready = true;
            } else if (error == ERROR_IO_PENDING) {
                DWORD unused = 0;
                ready = WaitIo(pipe.Get(), ov, stop_.Get(), INFINITE, unused);
            }
        }
        if (ready) {
            Serve(pipe.Get());
            DisconnectNamedPipe(pipe.Get());
        }
    }
}

void TAutomationServer::Serve(HANDLE pipe) {
    std::string line;
    if (!ReadLine(pipe, stop_.Get(), line)) {
        return;
    }
    const auto request = automation::ParseRequest(line);
    const std::string answer =
        request ? Dispatch(*request) : automation::ErrorAnswer("unknown request: " + line);
    WriteAll(pipe, stop_.Get(), answer);
}

std::string TAutomationServer::Dispatch(const automation::TRequest& request) {
    if (request.kind != automation::TRequestKind::WaitVisible) {
        return AskMainThread(request);
    }
    // The main thread answers "visible now?" at once; the waiting happens here so the window
    // stays responsive meanwhile.
    const ULONGLONG deadline = GetTickCount64() + request.timeoutMs;
    // The deadline is checked after an answer, so a timeout of 0 still asks once. With 120 ms and
    // quick answers the main thread is asked at about 0, 50, 100 and 150 ms, and then the wait
    // gives up.
    for (;;) {
        std::string answer = AskMainThread(request);
        const auto parsed = automation::ParseAnswer(answer);
        if (parsed.ok || parsed.payload != kNotVisible) {
            return answer;
        }
        if (GetTickCount64() >= deadline) {
            return automation::ErrorAnswer(request.name + " not visible after " +
                                           std::to_string(request.timeoutMs) + " ms");
        }
        if (WaitForSingleObject(stop_.Get(), 50) == WAIT_OBJECT_0) {
            return automation::ErrorAnswer("shutting down");
        }
    }
}

std::string TAutomationServer::AskMainThread(const automation::TRequest& request) {
    auto job = std::make_shared<TJob>();
    job->request = request;
    // The lambda owns a share of the job but holds the handler weakly, so a call run after the
    // server is gone finds no handler and answers "shutting down".
    const bool queued = mainThread_->Post([job, handler = std::weak_ptr<const THandler>(handler_)] {
        const auto alive = handler.lock();
        Answer(*job, alive.get());
    });
    if (!queued) {
        return automation::ErrorAnswer("the window is gone");
    }
    const HANDLE handles[] = {job->done.Get(), stop_.Get()};
    if (WaitForMultipleObjects(2, handles, FALSE, kMainThreadTimeoutMs) != WAIT_OBJECT_0) {
        return automation::ErrorAnswer("the window did not answer");
    }
    // Needs no lock: the event is set after the answer is stored, and Finish refuses a second
    // write.
    return job->answer;
}

// Has no lock, so it must stay on the main thread. The raw pointers hold because Answer takes its
// job off the list before the queued call that owns it ends.
std::vector<TAutomationServer::TJob*>& TAutomationServer::Running() {
    static std::vector<TJob*> running;
    return running;
}

// The first answer wins. Once the event is set the worker may be reading the text, so a second
// write would race with it.
void TAutomationServer::Finish(TJob& job, std::string answer) {
    if (job.answered) {
        return;  // answered when a modal loop began; the handler's own answer comes too late
    }
    job.answered = true;
    job.answer = std::move(answer);
    SetEvent(job.done.Get());
}

void TAutomationServer::AnswerRunningRequests() {
    for (TJob* job : Running()) {
        Finish(*job, automation::OkAnswer());
    }
}

// Push and pop pair up because exceptions from the handler are caught below; a request answered
// inside this handler has popped its own entry before control returns here.
void TAutomationServer::Answer(TJob& job, const THandler* handler) {
    Running().push_back(&job);
    std::string answer;
    try {
        answer = handler != nullptr && *handler ? (*handler)(job.request)
                                                : automation::ErrorAnswer("shutting down");
    } catch (const std::exception& e) {
        answer = automation::ErrorAnswer(e.what());
    } catch (...) {
        // The client only learns that the request failed; the log keeps what it was.
        core::log::Swallowed("Automation server: answering a request");
        answer = automation::ErrorAnswer("failed");
    }
    Running().pop_back();
    Finish(job, std::move(answer));
}

}  // namespace ui::win32
