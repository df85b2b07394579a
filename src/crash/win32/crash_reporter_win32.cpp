#include "crash/win32/crash_reporter_win32.h"

#include <cstdlib>
#include <atomic>
#include <cstdint>

#include "core/log.h"
#include "crash/win32/crash_dialog_win32.h"
#include "crash/win32/crash_files_win32.h"
#include "crash/win32/dbghelp_library.h"
#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/wide.h"

namespace crash::win32 {

using platform::win32::UniqueHandle;

namespace {

// Longest wait for the writer thread; a dump of a large process takes seconds, not minutes.
constexpr DWORD kWriterTimeoutMs = 120000;
// Once the report is written the writer is known to work; the dump alone may take longer on a
// busy machine, so it gets this much more before the process ends without it.
constexpr DWORD kDumpGraceMs = 480000;
// Stack kept back on the main thread for the filter after a stack overflow.
constexpr ULONG kStackGuarantee = 64 * 1024;

}  // namespace

struct TWin32CrashReporter::TState {
    std::mutex mutex;  // settings, texts and owner; never held while anything else is done
    TCrashSettings settings;
    TCrashTexts texts;
    HWND owner = nullptr;
    DWORD ownerThread = 0;
    bool installed = false;

    TLogTail logTail;
    std::unique_ptr<TDbgHelp> dbghelp;

    // The writer thread, started with the reporter so that a broken heap or stack of the faulting
    // thread does not keep the files from being written.
    UniqueHandle request, done, writer;
    TCrashEvent* pending = nullptr;
    TCrashSettings pendingSettings;
    TCrashTexts pendingTexts;
    bool pendingDialog = false;
    TWrittenFiles written;
    std::atomic<bool> reportWritten{false};
    TCrashAction chosen = TCrashAction::Close;

    std::atomic<DWORD> handlingThread{0};

    // Settings and texts without waiting forever: the faulting thread may have held the lock.
    void Snapshot(TCrashSettings& s, TCrashTexts& t, HWND& o, DWORD& ot) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (mutex.try_lock()) {
                s = settings;
                t = texts;
                o = owner;
                ot = ownerThread;
                mutex.unlock();
                return;
            }
            Sleep(10);
        }
    }

    void RunJob() {
        if (!dbghelp) {
            dbghelp = std::make_unique<TDbgHelp>();
        }
        written = WriteCrashFiles(*pending, *dbghelp, pendingSettings.folder, pendingSettings.programVersion,
                                  logTail, &reportWritten);
        if (pendingDialog) {
            chosen = RunCrashDialog(nullptr, pendingTexts, written, pending->canContinue,
                                    pendingSettings.mailRecipient);
        }
    }

    static DWORD WINAPI WriterMain(void* parameter) {
        auto* state = static_cast<TState*>(parameter);
        // The writer loads the debugging library itself, so the window's start does not wait for
        // it; a request is only taken once it is loaded.
        try {
            state->dbghelp = std::make_unique<TDbgHelp>();
        } catch (...) {
            core::log::Swallowed("Crash reporter: loading the debugging library");
        }
        for (;;) {
            if (WaitForSingleObject(state->request.Get(), INFINITE) != WAIT_OBJECT_0) {
                return 1;
            }
            state->RunJob();
            SetEvent(state->done.Get());
        }
    }
};

namespace {

[[noreturn]] void EndProcess(UINT code) {
    TerminateProcess(GetCurrentProcess(), code == 0 ? 1 : code);
    ExitProcess(code == 0 ? 1 : code);  // not reached; keeps [[noreturn]] honest
}

// An exception record and register set made where a non-structured error was caught, so that
// the dump and the report have a faulting thread and address for it too.
void ReportSynthetic(TCrashKind kind, DWORD code, std::string message, bool canContinue) {
    CONTEXT context{};
    RtlCaptureContext(&context);
    EXCEPTION_RECORD record{};
    record.ExceptionCode = code;
    record.ExceptionFlags = canContinue ? 0 : EXCEPTION_NONCONTINUABLE;
    record.ExceptionAddress = reinterpret_cast<void*>(context.Rip);
    EXCEPTION_POINTERS pointers{&record, &context};
    TCrashEvent event;
    event.kind = kind;
    event.pointers = &pointers;
    event.message = std::move(message);
    event.threadId = GetCurrentThreadId();
    event.canContinue = canContinue;
    TWin32CrashReporter::Instance().Handle(event);
}

LONG WINAPI UnhandledFilter(EXCEPTION_POINTERS* pointers) {
    TCrashEvent event;
    event.kind = TCrashKind::StructuredException;
    event.pointers = pointers;
    event.threadId = GetCurrentThreadId();
    TWin32CrashReporter::Instance().Handle(event);
    return EXCEPTION_EXECUTE_HANDLER;
}

// The program's own image, where no code of ours handles a hardware exception on purpose.
struct TImageRange {
    std::uintptr_t begin = 0, end = 0;
};
TImageRange ownImage;

TImageRange OwnImageRange() {
    const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<std::uintptr_t>(dos->e_lfanew));
    return {base, base + nt->OptionalHeader.SizeOfImage};
}

bool IsFatalCode(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_IN_PAGE_ERROR:
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_PRIV_INSTRUCTION:
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_STACK_OVERFLOW:
            return true;
        default:
            return false;
    }
}

// Why a vectored handler: with GCC, a catch (...) also catches structured exceptions, so an
// access violation inside an event handler or a queued call would end at one of the program's
// catch-all boundaries, stack unwound and unreported, and the program would go on with whatever
// the fault left half done. This handler sees the fault first, while the faulting stack is intact.
// It takes only what is certainly a bug: a hardware fault in the program's own code (which never
// handles one on purpose) or a stack overflow anywhere. Faults in system libraries are left to
// their own handlers (some probe memory on purpose) and, unhandled, to the filter below.
LONG WINAPI FirstChanceHandler(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers != nullptr ? pointers->ExceptionRecord : nullptr;
    if (record == nullptr || !IsFatalCode(record->ExceptionCode)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(record->ExceptionAddress);
    const bool ours = address >= ownImage.begin && address < ownImage.end;
    if (!ours && record->ExceptionCode != EXCEPTION_STACK_OVERFLOW) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    TCrashEvent event;
    event.kind = TCrashKind::StructuredException;
    event.pointers = pointers;
    event.threadId = GetCurrentThreadId();
    TWin32CrashReporter::Instance().Handle(event);
    return EXCEPTION_CONTINUE_SEARCH;
}

std::string ExceptionText(const std::exception_ptr& error) {
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "exception of a type not derived from std::exception";
    }
}

[[noreturn]] void OnTerminate() {
    std::string message = "std::terminate called";
    if (const auto error = std::current_exception()) {
        message = "uncaught exception: " + ExceptionText(error);
    }
    ReportSynthetic(TCrashKind::Terminate, kCodeTerminate, std::move(message), false);
    EndProcess(kCodeTerminate);
}

[[noreturn]] void OnPureCall() {
    ReportSynthetic(TCrashKind::PureVirtualCall, kCodePureVirtualCall, "pure virtual function called", false);
    EndProcess(kCodePureVirtualCall);
}

void __cdecl OnInvalidParameter(const wchar_t* expression, const wchar_t* function, const wchar_t* file,
                                unsigned line, uintptr_t) {
    std::string message = "invalid parameter";
    if (function != nullptr) {
        message += " in " + platform::win32::Narrow(function);
    }
    if (expression != nullptr) {
        message += ": " + platform::win32::Narrow(expression);
    }
    if (file != nullptr) {
        message += " (" + platform::win32::Narrow(file) + ":" + std::to_string(line) + ")";
    }
    ReportSynthetic(TCrashKind::InvalidParameter, kCodeInvalidParameter, std::move(message), false);
    EndProcess(kCodeInvalidParameter);
}

void __cdecl OnCrtPureCall() {
    OnPureCall();
}

// Every C runtime loaded in the process gets the handlers: the one the program links and the one
// system libraries bring along keep their own, and the import library's declarations may reach
// an emulation rather than the runtime that reports the error.
void InstallRuntimeHandlers() {
    using SetPurecallFn = _purecall_handler(__cdecl*)(_purecall_handler);
    using SetInvalidParameterFn = _invalid_parameter_handler(__cdecl*)(_invalid_parameter_handler);
    for (const wchar_t* name : {L"msvcrt.dll", L"ucrtbase.dll"}) {
        const HMODULE crt = GetModuleHandleW(name);
        if (const auto set = platform::win32::ProcAddress<SetPurecallFn>(crt, "_set_purecall_handler")) {
            set(&OnCrtPureCall);
        }
        if (const auto set =
                platform::win32::ProcAddress<SetInvalidParameterFn>(crt, "_set_invalid_parameter_handler")) {
            set(&OnInvalidParameter);
        }
    }
    _set_purecall_handler(&OnCrtPureCall);
    _set_invalid_parameter_handler(&OnInvalidParameter);
}

}  // namespace

TWin32CrashReporter& TWin32CrashReporter::Instance() {
    static TWin32CrashReporter* reporter = new TWin32CrashReporter();  // lives until the process ends
    return *reporter;
}

TWin32CrashReporter::TWin32CrashReporter() : state_(std::make_unique<TState>()) {}

void TWin32CrashReporter::Configure(const TCrashSettings& settings) {
    {
        std::lock_guard lock(state_->mutex);
        state_->settings = settings;
        if (state_->installed) {
            return;
        }
        state_->installed = true;
        if (state_->owner == nullptr) {
            state_->ownerThread = GetCurrentThreadId();
        }
    }
    AttachToLog(state_->logTail);
    state_->request = UniqueHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    state_->done = UniqueHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (state_->request && state_->done) {
        state_->writer =
            UniqueHandle(CreateThread(nullptr, 1024 * 1024, &TState::WriterMain, state_.get(), 0, nullptr));
    }
    if (!state_->writer) {
        state_->dbghelp = std::make_unique<TDbgHelp>();
        core::log::Warning(
            "Crash reporter: starting the writer thread",
            "error " + std::to_string(GetLastError()) + "; reports are written by the failing thread");
    }
    ULONG guarantee = kStackGuarantee;
    SetThreadStackGuarantee(&guarantee);
    ownImage = OwnImageRange();
    AddVectoredExceptionHandler(1, &FirstChanceHandler);
    SetUnhandledExceptionFilter(&UnhandledFilter);
    std::set_terminate(&OnTerminate);
    InstallRuntimeHandlers();
}

void TWin32CrashReporter::SetTexts(const TCrashTexts& texts) {
    std::lock_guard lock(state_->mutex);
    state_->texts = texts;
}

void TWin32CrashReporter::SetOwnerWindow(HWND owner) {
    std::lock_guard lock(state_->mutex);
    state_->owner = owner;
    state_->ownerThread = owner != nullptr ? GetWindowThreadProcessId(owner, nullptr) : GetCurrentThreadId();
}

void TWin32CrashReporter::ReportHandlerException(const std::exception_ptr& error) {
    ReportSynthetic(TCrashKind::HandlerException, kCodeCppException, ExceptionText(error), true);
}

void TWin32CrashReporter::Handle(TCrashEvent& event) {
    TState& s = *state_;
    const DWORD self = GetCurrentThreadId();
    const DWORD code = event.pointers && event.pointers->ExceptionRecord
                           ? event.pointers->ExceptionRecord->ExceptionCode
                           : kCodeTerminate;
    for (DWORD expected = 0; !s.handlingThread.compare_exchange_strong(expected, self); expected = 0) {
        if (expected == self) {
            // An error while this thread reports one: a handler that fails again while the dialog
            // is open is left at the first report; anything else ends the process at once.
            if (event.canContinue) {
                core::log::Error("Crash reporter: another handler error while the dialog is open",
                                 event.message);
                return;
            }
            EndProcess(code);
        }
        Sleep(50);  // another thread is reporting; this one waits its turn
    }

    TCrashSettings settings;
    TCrashTexts texts;
    HWND owner = nullptr;
    DWORD ownerThread = 0;
    s.Snapshot(settings, texts, owner, ownerThread);
    core::log::Error("Crash reporter", "caught error " + std::to_string(code) + ": " + event.message);

    // The dialog runs on the thread that failed when that is the window's thread and it still
    // has a usable stack; otherwise on the writer thread, without an owner.
    const bool dialogHere = !settings.unattended && self == ownerThread && code != kCodeStackOverflow;
    TWrittenFiles files;
    TCrashAction action = TCrashAction::Close;
    if (s.writer) {
        s.pending = &event;
        s.pendingSettings = settings;
        s.pendingTexts = texts;
        s.pendingDialog = !settings.unattended && !dialogHere;
        s.reportWritten = false;
        SetEvent(s.request.Get());
        DWORD wait = WaitForSingleObject(s.done.Get(), s.pendingDialog ? INFINITE : kWriterTimeoutMs);
        if (wait == WAIT_TIMEOUT && s.reportWritten) {
            wait = WaitForSingleObject(s.done.Get(), kDumpGraceMs);
        }
        if (wait != WAIT_OBJECT_0) {
            EndProcess(code);
        }
        files = s.written;
        action = s.chosen;
    } else {
        files = WriteCrashFiles(event, *s.dbghelp, settings.folder, settings.programVersion, s.logTail);
    }
    if (settings.unattended) {
        EndProcess(code);
    }
    if (dialogHere) {
        action = RunCrashDialog(owner, texts, files, event.canContinue, settings.mailRecipient);
    }
    if (action == TCrashAction::Continue && event.canContinue) {
        s.handlingThread = 0;
        return;
    }
    if (action == TCrashAction::Restart) {
        RestartProgram();
    }
    EndProcess(code);
}

}  // namespace crash::win32

// GCC-built code calls this for a pure virtual call (the C runtime's handler above covers code
// built with other compilers). Replacing the runtime's version routes it to the reporter.
extern "C" [[noreturn]] void __cxa_pure_virtual() {
    crash::win32::OnPureCall();
}
