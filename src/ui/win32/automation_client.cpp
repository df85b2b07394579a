/*
 * Sends one request line over a named pipe and collects the answer until the server closes the
 * connection. One deadline, fixed at the start, covers connecting, writing and reading, so a slow
 * connection leaves less time for the answer. Transfer runs each write or read as overlapped I/O,
 * which is what allows it to be given up. A failed step returns with failure set and delivered
 * still false.
 */
#include "ui/win32/automation_client.h"

#include <windows.h>

#include "platform/win32/handles.h"

namespace ui::win32 {
namespace {

// Runs an overlapped transfer until the deadline. Returns 0 on success, else the error
// (WAIT_TIMEOUT when time ran out).
DWORD Transfer(HANDLE pipe, bool write, void* data, DWORD size, DWORD& done, ULONGLONG deadline) {
    platform::win32::UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED ov{};
    ov.hEvent = event.Get();
    const BOOL ok =
        write ? WriteFile(pipe, data, size, nullptr, &ov) : ReadFile(pipe, data, size, nullptr, &ov);
    if (!ok) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING) {
            return error;
        }
    }
    const ULONGLONG now = GetTickCount64();
    // The comparison avoids unsigned wraparound: with deadline 1000, a time of 900 gives 100 ms
    // and 1010 gives 0. A wait of 0 still accepts a transfer that has already finished.
    const DWORD wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    if (WaitForSingleObject(event.Get(), wait) != WAIT_OBJECT_0) {
        CancelIo(pipe);
        // Waits for the cancelled operation to end, because the system may use ov and the caller's
        // buffer until then and both may lie on the stack.
        GetOverlappedResult(pipe, &ov, &done, TRUE);
        return WAIT_TIMEOUT;
    }
    return GetOverlappedResult(pipe, &ov, &done, FALSE) ? 0 : GetLastError();
}

}  // namespace

TAutomationReply SendAutomationRequest(const std::wstring& pipeName, const std::string& request,
                                       unsigned timeoutMs) {
    TAutomationReply reply;
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    platform::win32::UniqueHandle pipe;
    while (!pipe) {
        pipe =
            platform::win32::UniqueHandle(CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                                      nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
        if (pipe) {
            break;
        }
        if (GetTickCount64() >= deadline) {
            reply.failure = "could not connect (error " + std::to_string(GetLastError()) + ")";
            return reply;
        }
        // A busy pipe exists but has no free instance, so wait for one; other errors, such as a
        // server that has not started yet, are retried after a pause.
        if (GetLastError() == ERROR_PIPE_BUSY) {
            WaitNamedPipeW(pipeName.c_str(), 200);
        } else {
            Sleep(100);
        }
    }
    std::string line = request + "\n";
    DWORD done = 0;
    // A partial write counts as a failure, since the server would not get the closing line break.
    if (Transfer(pipe.Get(), true, line.data(), static_cast<DWORD>(line.size()), done, deadline) != 0 ||
        done != line.size()) {
        reply.failure = "could not send the request";
        return reply;
    }
    char buffer[4096];
    for (;;) {
        done = 0;
        if (const DWORD error = Transfer(pipe.Get(), false, buffer, sizeof buffer, done, deadline);
            error != 0) {
            if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED ||
                error == ERROR_HANDLE_EOF) {
                break;  // the server closed the connection: the answer is complete
            }
            reply.failure = error == WAIT_TIMEOUT ? "no answer in time"
                                                  : "read failed (error " + std::to_string(error) + ")";
            return reply;
        }
        if (done == 0) {
            break;
        }
        // An answer may come in several pieces of up to 4096 bytes; on a later error raw keeps
        // what has arrived.
        reply.raw.append(buffer, done);
    }
    if (reply.raw.empty()) {
        reply.failure = "empty answer";
        return reply;
    }
    // Means that some answer arrived, whatever ParseAnswer makes of it.
    reply.delivered = true;
    reply.answer = automation::ParseAnswer(reply.raw);
    return reply;
}

}  // namespace ui::win32
