#pragma once
// The debugging helper library, loaded from the system folder when the reporter is configured so
// that the crash path never has to search for it. Every function may be missing (an old or
// stripped system); the reporter then writes what it can without it.
#include <windows.h>
#include <dbghelp.h>

#include "platform/win32/handles.h"

namespace crash::win32 {

class TDbgHelp {
  public:
    using MiniDumpWriteDumpFn = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE,
                                              PMINIDUMP_EXCEPTION_INFORMATION,
                                              PMINIDUMP_USER_STREAM_INFORMATION,
                                              PMINIDUMP_CALLBACK_INFORMATION);
    using SymInitializeFn = BOOL(WINAPI*)(HANDLE, PCSTR, BOOL);
    using SymSetOptionsFn = DWORD(WINAPI*)(DWORD);
    using StackWalk64Fn = BOOL(WINAPI*)(DWORD, HANDLE, HANDLE, LPSTACKFRAME64, PVOID,
                                        PREAD_PROCESS_MEMORY_ROUTINE64, PFUNCTION_TABLE_ACCESS_ROUTINE64,
                                        PGET_MODULE_BASE_ROUTINE64, PTRANSLATE_ADDRESS_ROUTINE64);
    using SymFromAddrFn = BOOL(WINAPI*)(HANDLE, DWORD64, PDWORD64, PSYMBOL_INFO);

    TDbgHelp();
    TDbgHelp(const TDbgHelp&) = delete;
    TDbgHelp& operator=(const TDbgHelp&) = delete;

    MiniDumpWriteDumpFn miniDumpWriteDump = nullptr;
    SymInitializeFn symInitialize = nullptr;
    SymSetOptionsFn symSetOptions = nullptr;
    StackWalk64Fn stackWalk64 = nullptr;
    PFUNCTION_TABLE_ACCESS_ROUTINE64 functionTableAccess = nullptr;
    PGET_MODULE_BASE_ROUTINE64 getModuleBase = nullptr;
    SymFromAddrFn symFromAddr = nullptr;

  private:
    platform::win32::UniqueModule module_;
};

}  // namespace crash::win32
