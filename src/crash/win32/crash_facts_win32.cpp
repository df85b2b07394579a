/*
 * Collects what the report needs from the running process: clock, versions, exception record,
 * modules, stack and the last log lines. GatherFacts calls the helpers in turn and copes with
 * gaps, since a failed step leaves its field empty or at its default and the rest still goes on.
 * The stack walk depends on the dbghelp functions that were found and on the faulting thread's
 * registers in the event. That thread has to stay stopped meanwhile, or its stack would change
 * during the walk.
 */
#include "crash/win32/crash_facts_win32.h"

#include <tlhelp32.h>

#include <cstdio>
#include <vector>

#include "crash/crash_files.h"
#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/wide.h"

namespace crash::win32 {
namespace {

using platform::win32::ProcAddress;
using platform::win32::UniqueHandle;

// Bounds the walk when recursion has filled the stack or damaged frames lead in circles; the
// innermost 64 frames are kept.
constexpr int kMaxFrames = 64;

std::vector<TModuleInfo> LoadedModules() {
    std::vector<TModuleInfo> modules;
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId()));
    if (!snapshot) {
        return modules;
    }
    MODULEENTRY32W entry{};
    // Module32FirstW fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32FirstW(snapshot.Get(), &entry); more;
         more = Module32NextW(snapshot.Get(), &entry)) {
        modules.push_back({platform::win32::Narrow(entry.szExePath),
                           reinterpret_cast<std::uint64_t>(entry.modBaseAddr), entry.modBaseSize});
    }
    return modules;
}

std::vector<TStackFrame> WalkStack(const TCrashEvent& event, const TDbgHelp& dbghelp) {
    std::vector<TStackFrame> frames;
    // Registers and these three functions are indispensable; without them the empty result makes
    // the report say that the stack is not available.
    if (event.pointers == nullptr || event.pointers->ContextRecord == nullptr || !dbghelp.stackWalk64 ||
        !dbghelp.functionTableAccess || !dbghelp.getModuleBase) {
        return frames;
    }
    const HANDLE process = GetCurrentProcess();
    if (dbghelp.symSetOptions) {
        dbghelp.symSetOptions(SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS | SYMOPT_FAIL_CRITICAL_ERRORS);
    }
    // Symbols are optional: if a function is missing or the initialization fails, the walk still
    // runs and the frames carry addresses alone.
    const bool symbols =
        dbghelp.symInitialize && dbghelp.symFromAddr && dbghelp.symInitialize(process, nullptr, TRUE);
    UniqueHandle thread(OpenThread(THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE, event.threadId));
    CONTEXT context = *event.pointers->ContextRecord;  // StackWalk64 changes the copy it is given
    STACKFRAME64 frame{};
    // The walk starts from the registers saved at the error, so frame 0 is the place of the fault
    // and not the reporter's own code. The register names tie this to x64, as does the machine
    // type passed below.
    frame.AddrPC.Offset = context.Rip;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrFrame.Offset = context.Rbp;
    frame.AddrFrame.Mode = AddrModeFlat;
    frame.AddrStack.Offset = context.Rsp;
    frame.AddrStack.Mode = AddrModeFlat;
    // SYMBOL_INFO ends in a name array of one character, and the name runs on into the 256 bytes
    // behind it. A plain char array has no suitable alignment, hence alignas.
    alignas(SYMBOL_INFO) char symbolBuffer[sizeof(SYMBOL_INFO) + 256]{};
    for (int i = 0; i < kMaxFrames; ++i) {
        if (!dbghelp.stackWalk64(IMAGE_FILE_MACHINE_AMD64, process, thread.Get(), &frame, &context, nullptr,
                                 dbghelp.functionTableAccess, dbghelp.getModuleBase, nullptr) ||
            frame.AddrPC.Offset == 0) {
            break;
        }
        TStackFrame out;
        out.address = frame.AddrPC.Offset;
        if (symbols) {
            auto* symbol = reinterpret_cast<SYMBOL_INFO*>(symbolBuffer);
            symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
            symbol->MaxNameLen = 255;
            DWORD64 displacement = 0;
            if (dbghelp.symFromAddr(process, out.address, &displacement, symbol)) {
                // The length is bounded by MaxNameLen, so reading stops there even if the name has
                // no terminator within it.
                out.symbol.assign(symbol->Name, strnlen(symbol->Name, symbol->MaxNameLen));
                out.symbolOffset = displacement;
            }
        }
        frames.push_back(std::move(out));
    }
    return frames;
}

}  // namespace

std::string WindowsVersionText() {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    using WineGetVersionFn = const char*(CDECL*)();
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    char buffer[160] = "Windows";
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // The function is looked up at run time and returns 0 on success. Otherwise the text stays
    // "Windows", and the zeroed `info` adds no service pack below.
    if (const auto getVersion = ProcAddress<RtlGetVersionFn>(ntdll, "RtlGetVersion");
        getVersion && getVersion(&info) == 0) {
        std::snprintf(buffer, sizeof buffer, "Windows %lu.%lu.%lu", info.dwMajorVersion, info.dwMinorVersion,
                      info.dwBuildNumber);
    }
    std::string text = buffer;
    if (info.szCSDVersion[0] != 0) {
        text.append(" ").append(platform::win32::Narrow(info.szCSDVersion));
    }
    // Wine's ntdll exports this function and the one of Windows does not, so finding it is the
    // test for Wine.
    if (const auto wine = ProcAddress<WineGetVersionFn>(ntdll, "wine_get_version")) {
        text.append(" (Wine ").append(wine()).append(")");
    }
    return text;
}

TCrashFacts GatherFacts(const TCrashEvent& event, const TDbgHelp& dbghelp, const std::string& programVersion,
                        const TLogTail& logTail) {
    TCrashFacts facts;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    facts.time = FormatReportTime(
        {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds});
    facts.programVersion = programVersion;
    facts.windowsVersion = WindowsVersionText();
    facts.kind = event.kind;
    // Without a record, code and address keep their defaults, and the report is still made.
    if (event.pointers != nullptr && event.pointers->ExceptionRecord != nullptr) {
        facts.exceptionCode = event.pointers->ExceptionRecord->ExceptionCode;
        facts.exceptionAddress =
            reinterpret_cast<std::uint64_t>(event.pointers->ExceptionRecord->ExceptionAddress);
    }
    facts.message = event.message;
    facts.threadId = event.threadId;
    facts.modules = LoadedModules();
    facts.stack = WalkStack(event, dbghelp);
    // If the log's tail is locked at this moment, the list is empty and the report shows "(none)"
    // instead of waiting.
    facts.logLines = logTail.TryLines();
    return facts;
}

}  // namespace crash::win32
