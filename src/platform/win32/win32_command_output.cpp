/*
 * Runs a program without a window, collects its standard output and standard error through one
 * pipe, and returns the text with the exit code. Run repeats three steps in order: empty the pipe,
 * wait briefly for the process, check the deadline. A program that cannot be started yields the
 * system's error text; one that runs too long is terminated, and the output read so far is kept.
 */
#include "platform/win32/win32_command_output.h"

#include <windows.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

constexpr DWORD kChunkSize = 255;
// The longest wait in one turn of Run's loop, so a timeout can be overrun by about this much.
constexpr DWORD kPollMs = 20;

std::string ErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the function stores a new buffer's address through this argument, hence
    // the cast of a pointer to a pointer. A code without a message ends up as "Error " and its
    // number.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const LocalMemory<wchar_t> owner(buffer);
    std::string text = length > 0 ? Narrow(std::wstring_view(buffer, length)) : std::string();
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text.empty() ? "Error " + std::to_string(code) : text;
}

// The program's bytes are in the system's ANSI code page.
std::string FromAnsi(const std::string& bytes) {
    if (bytes.empty()) {
        return {};
    }
    const int size = static_cast<int>(bytes.size());
    // Asks for the length first, since several bytes can form one wide character.
    const int wideSize = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (wideSize <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), wideSize);
    return Narrow(wide);
}

// Reads what the pipe holds now, in chunks; false once the pipe is broken (every writer gone).
bool ReadAvailable(HANDLE pipe, std::string& bytes) {
    for (;;) {
        DWORD available = 0;
        // Peeking first keeps ReadFile from blocking on an empty pipe. With 600 bytes waiting, the
        // turns read 255, 255 and 90, and the next one finds 0 and returns true.
        if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
            return false;
        }
        if (available == 0) {
            return true;
        }
        char chunk[kChunkSize];
        DWORD read = 0;
        if (!::ReadFile(pipe, chunk, available < kChunkSize ? available : kChunkSize, &read, nullptr) ||
            read == 0) {
            return false;
        }
        bytes.append(chunk, read);
    }
}

}  // namespace

std::string Win32CommandOutput::SystemFolder() const {
    wchar_t buffer[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(buffer, MAX_PATH);
    // On success the length leaves out the terminator. When the buffer is too small it is the size
    // needed, so MAX_PATH or more means that no path was written.
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    return Narrow(std::wstring_view(buffer, length));
}

CommandResult Win32CommandOutput::Run(std::string_view path, std::string_view arguments,
                                      std::uint32_t timeoutMs) {
    CommandResult result;
    SECURITY_ATTRIBUTES inherit{};
    inherit.nLength = sizeof(inherit);
    inherit.bInheritHandle = TRUE;
    UniqueHandle readEnd, writeEnd;
    if (!::CreatePipe(readEnd.Put(), writeEnd.Put(), &inherit, 0)) {
        result.Reason = ErrorText(::GetLastError());
        return result;
    }
    // Only the write end goes to the child; our end stays ours.
    ::SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nullptr;
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();
    const std::wstring application = Widen(path);
    // The command line repeats the program, quoted, as its first word.
    std::wstring commandLine = L"\"" + application + L"\" " + Widen(arguments);
    PROCESS_INFORMATION process{};
    // CreateProcessW may change the command line in place, so it gets a writable string. The
    // separate application name keeps it from guessing the program from the command line.
    if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                          nullptr, nullptr, &startup, &process)) {
        result.Reason = ErrorText(::GetLastError());
        return result;
    }
    const UniqueHandle processHandle(process.hProcess);
    const UniqueHandle threadHandle(process.hThread);
    writeEnd.Reset();  // the pipe breaks once the child and its children are gone

    std::string bytes;
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    bool ended = false;
    for (;;) {
        ReadAvailable(readEnd.Get(), bytes);  // keeps the pipe from filling up and blocking the child
        if (::WaitForSingleObject(processHandle.Get(), kPollMs) == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        // Checked after the wait, so even a timeout of 0 gives the program one poll to finish.
        if (::GetTickCount64() >= deadline) {
            break;
        }
    }
    if (ended) {
        ReadAvailable(readEnd.Get(), bytes);  // what was written just before the end
        DWORD exitCode = 0;
        ::GetExitCodeProcess(processHandle.Get(), &exitCode);
        result.End = CommandEnd::Finished;
        result.ExitCode = exitCode;
    } else {
        // Ends this process only, not those it started. The 1 is not reported, as ExitCode is
        // filled only for a program that finished.
        if (!::TerminateProcess(processHandle.Get(), 1)) {
            core::log::Swallowed("Command output: ending a program that ran too long");
        }
        result.End = CommandEnd::TimedOut;
        // Whole seconds: 2500 ms reads as "2 s".
        result.Reason = "No answer within " + std::to_string(timeoutMs / 1000) + " s";
    }
    // Converted once at the end, because a chunk can stop in the middle of a multi-byte character.
    result.Output = FromAnsi(bytes);
    return result;
}

}  // namespace platform::win32
