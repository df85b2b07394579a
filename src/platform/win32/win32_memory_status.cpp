/*
 * Copies system memory figures from Windows structures into the platform's own. Each method looks
 * up its function in kernel32, fills a zeroed structure and returns nullopt if the function is
 * absent or reports failure. The performance query has a second source in psapi.dll. The methods
 * do not fall back on one another, so choosing between the extended and the legacy status is up to
 * the caller.
 */
#include "platform/win32/win32_memory_status.h"

#include <windows.h>
#include <psapi.h>

#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"

namespace platform::win32 {
namespace {

using GetPerformanceInfoFn = BOOL(WINAPI*)(PPERFORMANCE_INFORMATION, DWORD);
using GlobalMemoryStatusExFn = BOOL(WINAPI*)(LPMEMORYSTATUSEX);
using GlobalMemoryStatusFn = VOID(WINAPI*)(LPMEMORYSTATUS);
using GetNativeSystemInfoFn = VOID(WINAPI*)(LPSYSTEM_INFO);

HMODULE Kernel32() {
    return ::GetModuleHandleW(L"kernel32.dll");
}

// Goes through uintptr_t so that a 32-bit address is widened with zeros, not with its sign bit.
std::uint64_t Address(const void* p) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

// The commit, cache and kernel figures are in pages, not bytes: 1000 pages at a pageSize of 4096
// are 4,096,000 bytes.
std::optional<PerformanceFigures> Win32MemoryStatus::PerformanceInfo() const {
    // Windows 7 and later export it from kernel32; older systems only from psapi.dll.
    UniqueModule psapi;
    auto fn = ProcAddress<GetPerformanceInfoFn>(Kernel32(), "K32GetPerformanceInfo");
    if (fn == nullptr) {
        // The handle is declared outside this block so that psapi stays loaded until fn has been
        // called.
        psapi.Reset(::LoadLibraryExW(L"psapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
        fn = ProcAddress<GetPerformanceInfoFn>(psapi.Get(), "GetPerformanceInfo");
    }
    if (fn == nullptr) {
        return std::nullopt;
    }
    PERFORMANCE_INFORMATION info{};
    info.cb = sizeof info;
    if (!fn(&info, sizeof info)) {
        return std::nullopt;
    }
    PerformanceFigures f;
    f.commitTotal = info.CommitTotal;
    f.commitLimit = info.CommitLimit;
    f.systemCache = info.SystemCache;
    f.kernelPaged = info.KernelPaged;
    f.kernelNonpaged = info.KernelNonpaged;
    f.pageSize = info.PageSize;
    return f;
}

std::optional<MemoryStatusFigures> Win32MemoryStatus::MemoryStatusEx() const {
    const auto fn = ProcAddress<GlobalMemoryStatusExFn>(Kernel32(), "GlobalMemoryStatusEx");
    if (fn == nullptr) {
        return std::nullopt;
    }
    MEMORYSTATUSEX status{};
    // Windows checks this length and fails the call if it is not set.
    status.dwLength = sizeof status;
    if (!fn(&status)) {
        return std::nullopt;
    }
    MemoryStatusFigures f;
    f.memoryLoad = status.dwMemoryLoad;
    f.totalPhys = status.ullTotalPhys;
    f.availPhys = status.ullAvailPhys;
    f.totalPageFile = status.ullTotalPageFile;
    // Despite the name, the page file figures concern the commit limit, which includes physical
    // memory, not just the paging file.
    f.availPageFile = status.ullAvailPageFile;
    f.totalVirtual = status.ullTotalVirtual;
    f.availVirtual = status.ullAvailVirtual;
    return f;
}

// The old call returns nothing, so only a missing export gives nullopt. Its size fields are
// pointer-sized, and in a 32-bit process they cannot express amounts of 4 GB or more.
std::optional<MemoryStatusFigures> Win32MemoryStatus::MemoryStatusLegacy() const {
    const auto fn = ProcAddress<GlobalMemoryStatusFn>(Kernel32(), "GlobalMemoryStatus");
    if (fn == nullptr) {
        return std::nullopt;
    }
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    fn(&status);
    MemoryStatusFigures f;
    f.memoryLoad = status.dwMemoryLoad;
    f.totalPhys = status.dwTotalPhys;
    f.availPhys = status.dwAvailPhys;
    f.totalPageFile = status.dwTotalPageFile;
    f.availPageFile = status.dwAvailPageFile;
    f.totalVirtual = status.dwTotalVirtual;
    f.availVirtual = status.dwAvailVirtual;
    return f;
}

// The native variant describes the real system even to a 32-bit process under WOW64, where
// GetSystemInfo would describe the emulated one.
std::optional<AddressSpaceFigures> Win32MemoryStatus::AddressSpace() const {
    const auto fn = ProcAddress<GetNativeSystemInfoFn>(Kernel32(), "GetNativeSystemInfo");
    if (fn == nullptr) {
        return std::nullopt;
    }
    SYSTEM_INFO info{};
    fn(&info);
    AddressSpaceFigures f;
    f.pageSize = info.dwPageSize;
    f.allocationGranularity = info.dwAllocationGranularity;
    f.minimumApplicationAddress = Address(info.lpMinimumApplicationAddress);
    f.maximumApplicationAddress = Address(info.lpMaximumApplicationAddress);
    return f;
}

}  // namespace platform::win32
