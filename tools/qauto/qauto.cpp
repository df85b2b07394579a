// qauto [--pipe NAME] [--timeout MS] <request...>
// Sends one automation request to a running Quillon and prints the answer's payload.
// The pipe defaults to QUILLON_AUTOMATION. Exit code: 0 answered ok, 1 error answer,
// 2 no connection or no answer in time, 3 usage.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/win32/wide.h"
#include "ui/win32/automation_client.h"

namespace {

int Usage() {
    std::fputs(
        "usage: qauto [--pipe \\\\.\\pipe\\NAME] [--timeout MS] list | click NAME | screenshot PATH |\n"
        "             wait-visible NAME MS | menu-choose TEXT|INDEX | dialog-press ID|TEXT | quit\n",
        stderr);
    return 3;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring pipe;
    if (wchar_t buffer[256]; GetEnvironmentVariableW(L"QUILLON_AUTOMATION", buffer, 256) - 1u < 255u) {
        pipe = buffer;
    }
    unsigned timeoutMs = 10000;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--pipe") == 0 && i + 1 < argc) {
            pipe = argv[++i];
        } else if (std::wcscmp(argv[i], L"--timeout") == 0 && i + 1 < argc) {
            timeoutMs = static_cast<unsigned>(std::wcstoul(argv[++i], nullptr, 10));
        } else {
            break;
        }
    }
    if (pipe.empty() || i >= argc) {
        return Usage();
    }
    std::string request;
    for (; i < argc; ++i) {
        if (!request.empty()) {
            request += ' ';
        }
        request += platform::win32::Narrow(argv[i]);
    }
    const auto parsed = ui::automation::ParseRequest(request);
    if (!parsed) {
        return Usage();
    }
    // A wait may take its full time on the server side; give the answer room beyond it.
    const unsigned budget =
        parsed->kind == ui::automation::TRequestKind::WaitVisible ? parsed->timeoutMs + timeoutMs : timeoutMs;
    const auto reply = ui::win32::SendAutomationRequest(pipe, request, budget);
    if (!reply.delivered) {
        std::fprintf(stderr, "qauto: %s\n", reply.failure.c_str());
        return 2;
    }
    if (!reply.answer.ok) {
        std::fprintf(stderr, "qauto: %s\n", reply.answer.payload.c_str());
        return 1;
    }
    std::fwrite(reply.answer.payload.data(), 1, reply.answer.payload.size(), stdout);
    return 0;
}
