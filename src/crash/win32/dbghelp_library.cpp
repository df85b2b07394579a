/*
 * Loads dbghelp.dll in the constructor and looks up each function by name, keeping the result in a
 * public pointer. When the load fails, the constructor logs it and returns, so the pointers keep
 * their null initialisers; callers test a pointer before calling through it.
 */
#include "crash/win32/dbghelp_library.h"

#include "core/log.h"
#include "platform/win32/proc_address.h"

namespace crash::win32 {

using platform::win32::ProcAddress;

TDbgHelp::TDbgHelp() : module_(LoadLibraryExW(L"dbghelp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    if (!module_) {
        core::log::Warning("Crash reporter: loading dbghelp.dll", "not found in the system folder (error " +
                                                                      std::to_string(GetLastError()) +
                                                                      "); no minidumps and no call stacks");
        return;
    }
    // The addresses below lie inside the loaded library, so they are usable only while it stays
    // loaded.
    const HMODULE m = module_.Get();
    miniDumpWriteDump = ProcAddress<MiniDumpWriteDumpFn>(m, "MiniDumpWriteDump");
    symInitialize = ProcAddress<SymInitializeFn>(m, "SymInitialize");
    symSetOptions = ProcAddress<SymSetOptionsFn>(m, "SymSetOptions");
    stackWalk64 = ProcAddress<StackWalk64Fn>(m, "StackWalk64");
    functionTableAccess = ProcAddress<PFUNCTION_TABLE_ACCESS_ROUTINE64>(m, "SymFunctionTableAccess64");
    getModuleBase = ProcAddress<PGET_MODULE_BASE_ROUTINE64>(m, "SymGetModuleBase64");
    symFromAddr = ProcAddress<SymFromAddrFn>(m, "SymFromAddr");
}

}  // namespace crash::win32
