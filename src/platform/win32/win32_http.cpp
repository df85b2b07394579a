/*
 * Downloads text or files over HTTPS with WinHTTP, one worker thread for each transfer. The worker
 * runs the request from address check to last byte, fills a result and posts it to the dispatcher,
 * where the caller's handler runs. The transfer object and its worker share a reference-counted
 * state with a lock, a stop flag and the handler. Abort and the worker's post take the same lock,
 * so after Abort returns no further result is posted and the handler does not start.
 */
#include "platform/win32/win32_http.h"

#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

// WinHTTP's functions, looked up when the first transfer starts (system_library.h).
struct WinHttpFunctions {
    // The types come from the declarations in winhttp.h, so each pointer keeps the calling
    // convention and parameters of its function.
    decltype(&::WinHttpCloseHandle) CloseHandle = nullptr;
    decltype(&::WinHttpCrackUrl) CrackUrl = nullptr;
    decltype(&::WinHttpOpen) Open = nullptr;
    decltype(&::WinHttpSetTimeouts) SetTimeouts = nullptr;
    decltype(&::WinHttpConnect) Connect = nullptr;
    decltype(&::WinHttpOpenRequest) OpenRequest = nullptr;
    decltype(&::WinHttpSetCredentials) SetCredentials = nullptr;
    decltype(&::WinHttpSetOption) SetOption = nullptr;
    decltype(&::WinHttpSendRequest) SendRequest = nullptr;
    decltype(&::WinHttpReceiveResponse) ReceiveResponse = nullptr;
    decltype(&::WinHttpQueryHeaders) QueryHeaders = nullptr;
    decltype(&::WinHttpReadData) ReadData = nullptr;

    // RunTransfer checks this once before the first call, which is why the later calls need no
    // null checks.
    bool Complete() const {
        return CloseHandle && CrackUrl && Open && SetTimeouts && Connect && OpenRequest && SetCredentials &&
               SetOption && SendRequest && ReceiveResponse && QueryHeaders && ReadData;
    }
};

const WinHttpFunctions& WinHttp() {
    // A static local is initialized once even when several workers arrive together; the others
    // wait until the table is filled.
    static const WinHttpFunctions functions = [] {
        WinHttpFunctions f;
        f.CloseHandle = SystemFunction<decltype(&::WinHttpCloseHandle)>(L"winhttp.dll", "WinHttpCloseHandle");
        f.CrackUrl = SystemFunction<decltype(&::WinHttpCrackUrl)>(L"winhttp.dll", "WinHttpCrackUrl");
        f.Open = SystemFunction<decltype(&::WinHttpOpen)>(L"winhttp.dll", "WinHttpOpen");
        f.SetTimeouts = SystemFunction<decltype(&::WinHttpSetTimeouts)>(L"winhttp.dll", "WinHttpSetTimeouts");
        f.Connect = SystemFunction<decltype(&::WinHttpConnect)>(L"winhttp.dll", "WinHttpConnect");
        f.OpenRequest = SystemFunction<decltype(&::WinHttpOpenRequest)>(L"winhttp.dll", "WinHttpOpenRequest");
        f.SetCredentials =
            SystemFunction<decltype(&::WinHttpSetCredentials)>(L"winhttp.dll", "WinHttpSetCredentials");
        f.SetOption = SystemFunction<decltype(&::WinHttpSetOption)>(L"winhttp.dll", "WinHttpSetOption");
        f.SendRequest = SystemFunction<decltype(&::WinHttpSendRequest)>(L"winhttp.dll", "WinHttpSendRequest");
        f.ReceiveResponse =
            SystemFunction<decltype(&::WinHttpReceiveResponse)>(L"winhttp.dll", "WinHttpReceiveResponse");
        f.QueryHeaders =
            SystemFunction<decltype(&::WinHttpQueryHeaders)>(L"winhttp.dll", "WinHttpQueryHeaders");
        f.ReadData = SystemFunction<decltype(&::WinHttpReadData)>(L"winhttp.dll", "WinHttpReadData");
        return f;
    }();
    return functions;
}

struct InternetHandleTraits {
    using Type = HINTERNET;
    static HINTERNET Empty() { return nullptr; }
    static bool IsValid(HINTERNET h) { return h != nullptr; }
    // A handle exists only after Open succeeded, and RunTransfer gets that far only with a
    // complete table, so CloseHandle is set here.
    static void Close(HINTERNET h) { WinHttp().CloseHandle(h); }
};
using UniqueInternet = Unique<InternetHandleTraits>;

constexpr DWORD kReadChunk = 64 * 1024;
// Resolve, connect, send and each receive may take this long before the transfer fails.
constexpr int kResolveTimeoutMs = 15000;
constexpr int kConnectTimeoutMs = 15000;
constexpr int kSendTimeoutMs = 30000;
constexpr int kReceiveTimeoutMs = 30000;

// State shared by the transfer object (main thread) and its worker.
struct TransferState {
    // Guards aborted and done. The stop flag is atomic instead, so the read loop can check it
    // without the lock.
    std::mutex mutex;
    bool aborted = false;  // set by the main thread; the handler never runs afterwards
    std::atomic<bool> stop{false};
    // Emptied when the handler is taken for its call or by Abort, so it runs at most once.
    HttpDone done;
};

// What a worker needs, held by value, so it does not depend on the caller's request staying alive.
// targetPath counts only with toFile, maxBytes only without it.
struct Job {
    HttpRequest request;
    bool toFile = false;
    std::wstring targetPath;
    std::size_t maxBytes = 0;
};

// The default argument is evaluated at the call, before the text is built. Call it directly after
// the failed function, as other calls may change the last error. Code 12029 gives "WinHttpConnect
// failed (error 12029)".
std::string ErrorText(const char* step, DWORD code = ::GetLastError()) {
    return std::string(step) + " failed (error " + std::to_string(code) + ")";
}

// Sinks for the body: memory with a limit, or a file created when the response is good.
class BodySink {
  public:
    explicit BodySink(const Job& job) : job_(job) {}
    bool Open(HttpResult& result) {
        if (!job_.toFile) {
            return true;
        }
        // Replaces an existing file, and others cannot open it while the sink holds the handle.
        file_.Reset(::CreateFileW(job_.targetPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_) {
            result.error = ErrorText("CreateFile");
            return false;
        }
        return true;
    }
    bool Write(const char* data, DWORD size, HttpResult& result) {
        if (!job_.toFile) {
            // Checked before appending, so the body never exceeds the limit. With a limit of 100
            // and 90 bytes held, 10 more are accepted and 11 are refused.
            if (result.body.size() + size > job_.maxBytes) {
                result.error = "the response is larger than " + std::to_string(job_.maxBytes) + " bytes";
                return false;
            }
            result.body.append(data, size);
            return true;
        }
        DWORD written = 0;
        // A short write counts as a failure too, for instance on a full disk.
        if (!::WriteFile(file_.Get(), data, size, &written, nullptr) || written != size) {
            result.error = ErrorText("WriteFile");
            return false;
        }
        return true;
    }

  private:
    const Job& job_;
    UniqueHandle file_;
};

// Runs on the worker thread and blocks. Each failing step writes its reason into error and returns
// with ok unset; only the last lines set ok. The handles close in reverse order on every return:
// request, connection, session.
HttpResult RunTransfer(const Job& job, const std::atomic<bool>& stop) {
    HttpResult result;
    const WinHttpFunctions& http = WinHttp();
    if (!http.Complete()) {
        result.error = "WinHTTP is not available";
        return result;
    }
    std::wstring url = Widen(job.request.url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    // A length of -1 with a null pointer asks for a pointer into the url string instead of a copy,
    // so url must outlive parts and stay unchanged.
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!http.CrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) {
        result.error = ErrorText("WinHttpCrackUrl");
        return result;
    }
    // Only encrypted, authenticated connections: a plain-HTTP address is refused outright.
    if (parts.nScheme != INTERNET_SCHEME_HTTPS) {
        result.error = "only HTTPS addresses are used";
        return result;
    }
    // The parts are not terminated where they end, so they are copied by length.
    const std::wstring hostName(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);

    const std::wstring agent = Widen(job.request.userAgent);
    UniqueInternet session(http.Open(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                     WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) {
        result.error = ErrorText("WinHttpOpen");
        return result;
    }
    // Set on the session before anything is derived from it, so the connection and request inherit
    // the limits.
    http.SetTimeouts(session.Get(), kResolveTimeoutMs, kConnectTimeoutMs, kSendTimeoutMs, kReceiveTimeoutMs);
    UniqueInternet connection(http.Connect(session.Get(), hostName.c_str(), parts.nPort, 0));
    if (!connection) {
        result.error = ErrorText("WinHttpConnect");
        return result;
    }
    const std::wstring referer = Widen(job.request.referer);
    const std::wstring accept = Widen(job.request.acceptTypes);
    // WinHTTP reads this list up to the null pointer.
    LPCWSTR acceptTypes[] = {accept.c_str(), nullptr};
    // WINHTTP_FLAG_SECURE is what turns on TLS for the request. The check of the scheme alone
    // would not.
    const DWORD flags = WINHTTP_FLAG_SECURE | (job.request.noCache ? WINHTTP_FLAG_REFRESH : 0);
    UniqueInternet request(http.OpenRequest(connection.Get(), L"GET", path.c_str(), nullptr,
                                            referer.empty() ? WINHTTP_NO_REFERER : referer.c_str(),
                                            acceptTypes, flags));
    if (!request) {
        result.error = ErrorText("WinHttpOpenRequest");
        return result;
    }
    // Basic credentials go with the request itself, over the encrypted connection only.
    if (!job.request.userName.empty()) {
        const std::wstring user = Widen(job.request.userName);
        const std::wstring password = Widen(job.request.password);
        if (!http.SetCredentials(request.Get(), WINHTTP_AUTH_TARGET_SERVER, WINHTTP_AUTH_SCHEME_BASIC,
                                 user.c_str(), password.c_str(), nullptr)) {
            result.error = ErrorText("WinHttpSetCredentials");
            return result;
        }
    }
    // A redirect may never lead from HTTPS to plain HTTP.
    DWORD redirectPolicy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
    // Has to come before SendRequest, because WinHTTP follows redirects by itself while it
    // receives the response.
    http.SetOption(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &redirectPolicy, sizeof(redirectPolicy));
    const wchar_t* headers = job.request.noCache ? L"Cache-Control: no-cache\r\nPragma: no-cache" : nullptr;
    // A length of -1 lets WinHTTP measure the terminated header text; without headers the length
    // is 0.
    if (!http.SendRequest(request.Get(), headers, headers ? static_cast<DWORD>(-1L) : 0,
                          WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
        result.error = ErrorText("WinHttpSendRequest");
        return result;
    }
    // Waits for the response headers. The status and length can be queried only after this.
    if (!http.ReceiveResponse(request.Get(), nullptr)) {
        result.error = ErrorText("WinHttpReceiveResponse");
        return result;
    }
    DWORD status = 0;
    DWORD statusSize = sizeof(status);
    // The number flag delivers the status as a DWORD rather than as text.
    if (!http.QueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize, WINHTTP_NO_HEADER_INDEX)) {
        result.error = ErrorText("WinHttpQueryHeaders");
        return result;
    }
    // Stored before the range check, so the caller also sees the status of a refused response,
    // such as 404.
    result.status = static_cast<int>(status);
    if (status < 200 || status > 299) {
        result.error = "HTTP status " + std::to_string(status);
        return result;
    }
    // The announced length, when there is one, tells a cut-off body from a complete one.
    std::uint64_t announced = 0;
    bool hasLength = false;
    {
        wchar_t text[32] = {};
        // The size is given in bytes, not characters.
        DWORD size = sizeof(text);
        // The query fails when the server sends no length, as with chunked responses. The later
        // comparison is then skipped.
        if (http.QueryHeaders(request.Get(), WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text,
                              &size, WINHTTP_NO_HEADER_INDEX)) {
            announced = std::wcstoull(text, nullptr, 10);
            hasLength = true;
        }
    }
    // Opened only after a 2xx status, so an error response does not overwrite an existing target
    // file.
    BodySink sink(job);
    if (!sink.Open(result)) {
        return result;
    }
    std::vector<char> buffer(kReadChunk);
    for (;;) {
        // The flag is looked at between reads; a read that is waiting ends by itself with data, an
        // error or its time-out.
        if (stop.load()) {
            result.error = "aborted";
            return result;
        }
        DWORD read = 0;
        if (!http.ReadData(request.Get(), buffer.data(), kReadChunk, &read)) {
            result.error = ErrorText("WinHttpReadData");
            return result;
        }
        // A successful read of zero bytes marks the end of the body.
        if (read == 0) {
            break;
        }
        if (!sink.Write(buffer.data(), read, result)) {
            return result;
        }
        // Counted for both kinds of sink, since a file transfer leaves the body in the result
        // empty.
        result.bytes += read;
    }
    // If 1000 bytes were announced and the connection ended after 600, the transfer fails although
    // every read succeeded.
    if (hasLength && result.bytes != announced) {
        result.error = "the body ended after " + std::to_string(result.bytes) + " of " +
                       std::to_string(announced) + " bytes";
        return result;
    }
    result.ok = true;
    return result;
}

// Starts its worker in the constructor. Destroying the object aborts the transfer, so the caller
// keeps it until the handler has run.
class Transfer : public IHttpTransfer {
  public:
    Transfer(IDispatcher& dispatcher, Job job, HttpDone done) : state_(std::make_shared<TransferState>()) {
        state_->done = std::move(done);
        // The worker captures the shared state and not this object, which may be destroyed while
        // the worker is still running.
        std::shared_ptr<TransferState> state = state_;
        IDispatcher* target = &dispatcher;
        worker_ = std::thread([state, target, job = std::move(job)] {
            HttpResult result;
            try {
                // An exception that left the thread function would end the whole program, so it
                // becomes an ordinary failed result.
                result = RunTransfer(job, state->stop);
            } catch (...) {
                // Starts afresh, so no partial data is passed on.
                result = HttpResult{};
                result.error = "unexpected error";
            }
            // Under the lock: once Abort has returned, nothing is posted any more, so the
            // dispatcher may go away with the window.
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->aborted) {
                return;
            }
            // Post only queues the call, so the lock held here is not taken a second time on this
            // thread.
            target->Post([state, result = std::move(result)] {
                HttpDone done;
                {
                    std::lock_guard<std::mutex> lock(state->mutex);
                    // Abort may have run between the post and this call, so the state is checked
                    // again.
                    if (state->aborted || !state->done) {
                        return;
                    }
                    done = std::move(state->done);
                    state->done = nullptr;
                }
                // Called without the lock, so the handler may call Abort or destroy the transfer;
                // with the non-recursive mutex held, that would deadlock.
                done(result);
            });
        });
    }

    ~Transfer() override {
        // Must come before the detach: from here on the worker touches only the shared state, no
        // longer the dispatcher.
        Abort();
        // The worker ends at its next check or time-out; the window does not wait for the network.
        if (worker_.joinable()) {
            worker_.detach();
        }
    }

    void Abort() override {
        // Set before the lock is taken, so the read loop can already stop while Abort waits for
        // the mutex.
        state_->stop.store(true);
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->aborted = true;
        // Releases the handler and what it captured now, not when the worker finally ends.
        state_->done = nullptr;
    }

  private:
    std::shared_ptr<TransferState> state_;
    std::thread worker_;
};

}  // namespace

// Returns at once; the body arrives in the result given to done. A body above maxBytes fails the
// transfer instead of being cut.
std::unique_ptr<IHttpTransfer> Win32Http::GetText(const HttpRequest& request, std::size_t maxBytes,
                                                  HttpDone done) {
    Job job;
    job.request = request;
    job.maxBytes = maxBytes;
    return std::make_unique<Transfer>(dispatcher_, std::move(job), std::move(done));
}

std::unique_ptr<IHttpTransfer> Win32Http::GetFile(const HttpRequest& request, const std::string& targetPath,
                                                  HttpDone done) {
    Job job;
    job.request = request;
    // The body goes straight to the file, and maxBytes stays 0 because no limit applies. Success
    // is judged by ok in the result, not by the file being there.
    job.toFile = true;
    // The path stays UTF-16 from here to CreateFileW: user names outside the ANSI code page work.
    job.targetPath = Widen(targetPath);
    return std::make_unique<Transfer>(dispatcher_, std::move(job), std::move(done));
}

}  // namespace platform::win32
