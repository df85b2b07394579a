#pragma once
// The processes another process started, with their command lines, so the tests can check
// which program the reporter asked to open a file.
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <string>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"

namespace testing_crash {

struct TStartedProcess {
    DWORD id = 0;
    std::wstring exe;          // file name as the snapshot gives it, lower case
    std::wstring commandLine;  // empty when the system would not tell
};

// The command line of a running process, read from its parameter block (the query for it directly,
// ProcessCommandLineInformation, is not answered by every system).
inline std::wstring CommandLineOf(DWORD processId) {
    using QueryFn = LONG(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query =
        platform::win32::ProcAddress<QueryFn>(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess");
    const platform::win32::UniqueHandle process(
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    PROCESS_BASIC_INFORMATION basic{};
    ULONG length = 0;
    if (!query || !process ||
        query(process.Get(), ProcessBasicInformation, &basic, sizeof basic, &length) < 0 ||
        basic.PebBaseAddress == nullptr) {
        return {};
    }
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    SIZE_T read = 0;
    if (!ReadProcessMemory(process.Get(), basic.PebBaseAddress, &peb, sizeof peb, &read) ||
        !ReadProcessMemory(process.Get(), peb.ProcessParameters, &parameters, sizeof parameters, &read)) {
        return {};
    }
    std::wstring text(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
    if (text.empty() || !ReadProcessMemory(process.Get(), parameters.CommandLine.Buffer, text.data(),
                                           parameters.CommandLine.Length, &read)) {
        return {};
    }
    return text;
}

inline std::vector<TStartedProcess> StartedBy(DWORD parentId) {
    std::vector<TStartedProcess> started;
    const platform::win32::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        return started;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry)) {
        if (entry.th32ParentProcessID != parentId) {
            continue;
        }
        std::wstring exe = entry.szExeFile;
        CharLowerBuffW(exe.data(), static_cast<DWORD>(exe.size()));
        started.push_back({entry.th32ProcessID, exe, CommandLineOf(entry.th32ProcessID)});
    }
    return started;
}

// Ends a process the test caused to be started (a text editor or Explorer window).
inline void EndProcess(DWORD processId) {
    const platform::win32::UniqueHandle process(
        OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
    if (process) {
        TerminateProcess(process.Get(), 0);
        WaitForSingleObject(process.Get(), 5000);
    }
}

}  // namespace testing_crash
