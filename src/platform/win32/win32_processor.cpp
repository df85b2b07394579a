/*
 * Gives portable code access to the processor: CPUID, the time stamp and performance counters, the
 * raw processor topology records, and control over where and at what priority a measurement runs.
 * Pin and Unpin bracket work that must stay on one processor; they change the affinity of the
 * whole process, so a lock shared by all objects is held between them. The topology calls return
 * undecoded bytes whose layout is checked at the end.
 */
#include "platform/win32/win32_processor.h"

#include <windows.h>

#include <cpuid.h>
#include <x86intrin.h>

#include "platform/win32/proc_address.h"

namespace platform::win32 {
namespace {

// Keeps the shift in Pin below the width of DWORD_PTR, even where that type has 32 bits.
constexpr std::uint32_t kMaxPinnableIndex = 32;
constexpr std::uint64_t kFlagsId = 1ull << 21;
constexpr USHORT kImageFileMachineArm64 = 0xAA64;

using GetLpiExFn = BOOL(WINAPI*)(LOGICAL_PROCESSOR_RELATIONSHIP, PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX,
                                 PDWORD);
using GetLpiFn = BOOL(WINAPI*)(PSYSTEM_LOGICAL_PROCESSOR_INFORMATION, PDWORD);
using IsWow64Process2Fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);

HMODULE Kernel32() {
    return ::GetModuleHandleW(L"kernel32.dll");
}

// The size-query-then-fill protocol both relationship functions share.
template <typename Call>
std::optional<std::vector<std::uint8_t>> QueryBuffer(Call call) {
    DWORD length = 0;
    call(nullptr, &length);
    // The required size can grow between two calls, so it is tried up to four times. If 96 bytes
    // were announced but 128 are needed, the call fails, size becomes 128 and the next round
    // allocates that. Another error, or an announced length of zero, gives nullopt.
    for (int attempt = 0; attempt < 4 && length > 0; ++attempt) {
        std::vector<std::uint8_t> buffer(length);
        DWORD size = length;
        if (call(buffer.data(), &size)) {
            buffer.resize(size);
            return buffer;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            break;
        }
        length = size;
    }
    return std::nullopt;
}

}  // namespace

// One lock for the process, because affinity belongs to the process and not to a Win32Processor
// object. It is recursive, so the owning thread can take it again without blocking itself.
std::recursive_mutex& Win32Processor::PinLock() {
    static std::recursive_mutex lock;
    return lock;
}

// CPUID exists if software can toggle the ID bit of the flags register. The bit is flipped, read
// back and restored; a difference between the two readings means the flip took effect.
bool Win32Processor::CpuidSupported() {
    const std::uint64_t before = __builtin_ia32_readeflags_u64();
    __builtin_ia32_writeeflags_u64(before ^ kFlagsId);
    const std::uint64_t after = __builtin_ia32_readeflags_u64();
    __builtin_ia32_writeeflags_u64(before);
    return ((before ^ after) & kFlagsId) != 0;
}

void Win32Processor::Pin(std::uint32_t cpuIndex) {
    // The lock stays held on each way out, including the early returns that pin nothing, so a Pin
    // must be followed by an Unpin on the same thread.
    PinLock().lock();
    changed_ = false;
    DWORD_PTR processMask = 0, systemMask = 0;
    if (cpuIndex >= kMaxPinnableIndex ||
        !::GetProcessAffinityMask(::GetCurrentProcess(), &processMask, &systemMask)) {
        return;
    }
    SYSTEM_INFO info{};
    ::GetNativeSystemInfo(&info);
    // An index past the last processor falls back to processor 0. With 8 processors, index 3 gives
    // mask 8 and index 9 gives mask 1.
    const std::uint32_t index = cpuIndex < info.dwNumberOfProcessors ? cpuIndex : 0;
    const DWORD_PTR single = DWORD_PTR{1} << index;
    // Already confined to that processor: changed_ stays false and Unpin leaves the mask alone.
    if (processMask == single) {
        return;
    }
    savedMask_ = processMask;
    changed_ = ::SetProcessAffinityMask(::GetCurrentProcess(), single) != FALSE;
    ::Sleep(0);
}

void Win32Processor::Unpin() {
    // The old mask is put back before the lock is released; otherwise the next Pin could read the
    // single-processor mask and save it as the original.
    if (changed_) {
        ::SetProcessAffinityMask(::GetCurrentProcess(), savedMask_);
        changed_ = false;
    }
    PinLock().unlock();
}

CpuidRegs Win32Processor::Cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(leaf, subleaf, a, b, c, d);
    return CpuidRegs{a, b, c, d};
}

std::uint64_t Win32Processor::PerformanceFrequency() {
    LARGE_INTEGER f{};
    // Zero means failure, so test the result before dividing by it.
    return ::QueryPerformanceFrequency(&f) ? static_cast<std::uint64_t>(f.QuadPart) : 0;
}

std::uint64_t Win32Processor::PerformanceCounter() {
    LARGE_INTEGER c{};
    ::QueryPerformanceCounter(&c);
    return static_cast<std::uint64_t>(c.QuadPart);
}

std::uint64_t Win32Processor::TimeStamp() {
    return __rdtsc();
}

// Acts on the calling thread, so use it in pairs on one thread: true saves the current priority
// and false restores it. A second true in between would save the raised priority.
void Win32Processor::SetTimeCritical(bool on) {
    if (on) {
        savedPriority_ = ::GetThreadPriority(::GetCurrentThread());
        ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    } else {
        ::SetThreadPriority(::GetCurrentThread(), savedPriority_);
    }
}

std::optional<std::vector<std::uint8_t>> Win32Processor::LogicalProcessorInformationEx() {
    const auto fn = ProcAddress<GetLpiExFn>(Kernel32(), "GetLogicalProcessorInformationEx");
    if (!fn) {
        return std::nullopt;
    }
    return QueryBuffer([fn](std::uint8_t* data, DWORD* length) {
        // RelationAll returns records of differing kinds and sizes in one buffer; a reader has to
        // step by the size stored in each record.
        return fn(RelationAll, reinterpret_cast<PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX>(data), length) !=
               FALSE;
    });
}

std::optional<std::vector<std::uint8_t>> Win32Processor::LogicalProcessorInformation() {
    const auto fn = ProcAddress<GetLpiFn>(Kernel32(), "GetLogicalProcessorInformation");
    if (!fn) {
        return std::nullopt;
    }
    return QueryBuffer([fn](std::uint8_t* data, DWORD* length) {
        return fn(reinterpret_cast<PSYSTEM_LOGICAL_PROCESSOR_INFORMATION>(data), length) != FALSE;
    });
}

bool Win32Processor::NativeArm64() {
    const auto fn = ProcAddress<IsWow64Process2Fn>(Kernel32(), "IsWow64Process2");
    USHORT process = 0, native = 0;
    // Looks at the machine, not the process, so an emulated x64 program on ARM64 gets true.
    // Without the export the answer is false.
    return fn && fn(::GetCurrentProcess(), &process, &native) && native == kImageFileMachineArm64;
}

// The record layouts the portable decoder reads by offset. MinGW's headers predate the efficiency
// class, which Windows 10 keeps in the first reserved byte after Flags.
static_assert(sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) == 32);
// A header that moves one of these fields stops the build here instead of letting the decoder read
// the wrong bytes. The value 8 comes from the two 4-byte fields, Relationship and Size, ahead of
// the union.
static_assert(offsetof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX, Processor) == 8);
static_assert(offsetof(PROCESSOR_RELATIONSHIP, Reserved) == 1);
static_assert(offsetof(PROCESSOR_RELATIONSHIP, GroupCount) == 22);
static_assert(offsetof(PROCESSOR_RELATIONSHIP, GroupMask) == 24);
static_assert(offsetof(CACHE_RELATIONSHIP, Type) == 8);
static_assert(offsetof(CACHE_RELATIONSHIP, GroupMask) == 32);
static_assert(sizeof(GROUP_AFFINITY) == 16);

}  // namespace platform::win32
