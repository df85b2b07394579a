#include "platform/win32/win32_system_performance.h"

#include <windows.h>

#include <psapi.h>

#include "core/byte_reader.h"
#include "core/log.h"
#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/system_library.h"

namespace platform::win32 {

namespace {

using NtQuerySystemInformationFn = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
using NtQuerySystemInformationExFn = LONG(WINAPI*)(ULONG, PVOID, ULONG, PVOID, ULONG, PULONG);
using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
using GetActiveProcessorCountFn = DWORD(WINAPI*)(WORD);
using GetActiveProcessorGroupCountFn = WORD(WINAPI*)();
using QueryProcessCycleTimeFn = BOOL(WINAPI*)(HANDLE, PULONG64);
using GetPerformanceInfoFn = BOOL(WINAPI*)(PPERFORMANCE_INFORMATION, DWORD);
using CallNtPowerInformationFn = LONG(WINAPI*)(int, PVOID, ULONG, PVOID, ULONG);

constexpr ULONG kSystemProcessorPerformanceInformation = 8;
constexpr ULONG kSystemProcessInformation = 5;
constexpr ULONG kSystemProcessorIdleCycleTimeInformation = 83;
constexpr ULONG kSystemProcessorPerformanceDistribution = 100;
constexpr ULONG kSystemProcessorCycleTimeInformation = 108;
// The status functions return a signed LONG, so these codes are cast to the same negative values;
// otherwise the comparisons would mix signed and unsigned types.
constexpr LONG kStatusBufferOverflow = static_cast<LONG>(0x80000005);
constexpr LONG kStatusInfoLengthMismatch = static_cast<LONG>(0xC0000004);
constexpr int kProcessorInformation = 11;  // POWER_INFORMATION_LEVEL
// Only a starting size; ProcessSnapshot enlarges the buffer when the system asks for more.
constexpr std::size_t kInitialSnapshotSize = 82176;

// SYSTEM_PROCESS_INFORMATION on x64: the fields the sampler reads.
constexpr std::size_t kProcNextEntry = 0;
constexpr std::size_t kProcCycleTime = 24;
constexpr std::size_t kProcCreateTime = 32;
constexpr std::size_t kProcUniqueId = 80;
// The last field read starts at 80 and takes 8 bytes, so a record with 88 bytes available covers
// all the reads made from it.
constexpr std::size_t kProcMinSize = 88;
static_assert(sizeof(void*) == 8, "the process record offsets are those of 64-bit Windows");

// GetModuleHandle takes no reference, so the handle must not be freed. Both this module and
// kernel32 stay mapped for the life of the process.
HMODULE Ntdll() {
    return ::GetModuleHandleW(L"ntdll.dll");
}
HMODULE Kernel32() {
    return ::GetModuleHandleW(L"kernel32.dll");
}

// Builds a little-endian number from the highest byte down, so p needs no alignment. Bytes 01 02
// followed by six zeros give 2 * 256 + 1 = 513. The caller must provide eight readable bytes.
std::uint64_t U64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) {
        v = v << 8 | p[i];
    }
    return v;
}

// Owns an open process handle, so repeated readings stay with the same process even if its id is
// reused after it ends. The function pointer must not be null; OpenProcessCycleQuery checks that
// before it builds the object.
class Win32ProcessCycleHandle : public IProcessCycleHandle {
  public:
    Win32ProcessCycleHandle(UniqueHandle handle, QueryProcessCycleTimeFn query)
        : handle_(std::move(handle)), query_(query) {}
    std::optional<std::uint64_t> CycleTime() override {
        ULONG64 cycles = 0;
        // The count is cumulative for the process; a load figure needs the difference between two
        // readings.
        if (!query_(handle_.Get(), &cycles)) {
            return std::nullopt;
        }
        return cycles;
    }

  private:
    UniqueHandle handle_;
    QueryProcessCycleTimeFn query_;
};

}  // namespace

Win32SystemPerformance::Win32SystemPerformance() {
    if (auto getVersion = ProcAddress<RtlGetVersionFn>(Ntdll(), "RtlGetVersion")) {
        OSVERSIONINFOW v{};
        v.dwOSVersionInfoSize = sizeof(v);
        if (getVersion(&v) == 0) {
            windows7_ = v.dwMajorVersion > 6 || (v.dwMajorVersion == 6 && v.dwMinorVersion >= 1);
            windows81_ = v.dwMajorVersion > 6 || (v.dwMajorVersion == 6 && v.dwMinorVersion >= 3);
        }
    }
}

std::uint32_t Win32SystemPerformance::LogicalProcessorCount() {
    // Every processor group, not only the one of this process (machines with more than 64).
    if (auto count = ProcAddress<GetActiveProcessorCountFn>(Kernel32(), "GetActiveProcessorCount")) {
        constexpr WORD kAllProcessorGroups = 0xFFFF;
        // Zero means the call failed, so the older query below is used.
        if (const DWORD n = count(kAllProcessorGroups); n != 0) {
            return n;
        }
    }
    // Sees only the processor group of the calling process, which is enough where groups do not
    // exist.
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

std::uint32_t Win32SystemPerformance::CurrentThreadId() {
    return ::GetCurrentThreadId();
}

std::uint32_t Win32SystemPerformance::CurrentProcessId() {
    return ::GetCurrentProcessId();
}

std::uint64_t Win32SystemPerformance::TickCount() {
    return ::GetTickCount64();
}

// count must be the total over the processor groups, as LogicalProcessorCount gives it, because it
// fixes the size of the result. With groups of 64 and 32 and 48-byte entries, the buffer is 4608
// bytes: group 0 fills 3072 from offset 0 and group 1 fills 1536 from offset 3072.
std::optional<std::vector<std::uint8_t>> Win32SystemPerformance::PerProcessor(std::uint32_t infoClass,
                                                                              std::size_t entrySize,
                                                                              std::uint32_t count) {
    const auto query = ProcAddress<NtQuerySystemInformationFn>(Ntdll(), "NtQuerySystemInformation");
    const auto queryEx = ProcAddress<NtQuerySystemInformationExFn>(Ntdll(), "NtQuerySystemInformationEx");
    const auto groupCount =
        ProcAddress<GetActiveProcessorGroupCountFn>(Kernel32(), "GetActiveProcessorGroupCount");
    const auto groupSize = ProcAddress<GetActiveProcessorCountFn>(Kernel32(), "GetActiveProcessorCount");
    std::vector<std::uint8_t> out(std::size_t{count} * entrySize);
    const WORD groups = groupCount != nullptr ? groupCount() : 1;
    // The extended query takes a group number; with a single group the plain query is enough.
    if (groups > 1 && queryEx != nullptr && groupSize != nullptr) {
        std::size_t at = 0;
        for (WORD g = 0; g < groups; ++g) {
            const std::size_t bytes = std::size_t{groupSize(g)} * entrySize;
            // Checked before the write: processors may have been added since the caller counted
            // them, and the query would then run past the buffer.
            if (at + bytes > out.size()) {
                return std::nullopt;
            }
            // The group number is the query's input buffer, so it needs a variable whose address
            // can be passed.
            USHORT group = g;
            ULONG returned = 0;
            if (queryEx(infoClass, &group, sizeof(group), out.data() + at, static_cast<ULONG>(bytes),
                        &returned) != 0) {
                return std::nullopt;
            }
            at += bytes;
        }
        return out;
    }
    if (query == nullptr) {
        return std::nullopt;
    }
    ULONG returned = 0;
    if (query(infoClass, out.data(), static_cast<ULONG>(out.size()), &returned) != 0) {
        return std::nullopt;
    }
    return out;
}

// Keeps the first three 8-byte fields of each entry and skips the rest. Entry 2 starts at byte 96,
// with idle at 96, kernel at 104 and user at 112. Windows counts idle time within kernel time, so
// busy time is kernel plus user minus idle.
std::optional<std::vector<ProcessorTimes>> Win32SystemPerformance::ProcessorPerformance(std::uint32_t count) {
    constexpr std::size_t kEntry = 48;  // idle, kernel, user, DPC, interrupt time, interrupt count
    const auto raw = PerProcessor(kSystemProcessorPerformanceInformation, kEntry, count);
    if (!raw) {
        return std::nullopt;
    }
    std::vector<ProcessorTimes> out(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* p = raw->data() + i * kEntry;
        out[i] = ProcessorTimes{U64(p), U64(p + 8), U64(p + 16)};
    }
    return out;
}

// Totals for the system, in the same 100-nanosecond units and field order as the per-processor
// times; kernel time includes idle time here too.
std::optional<ProcessorTimes> Win32SystemPerformance::SystemTimes() {
    FILETIME idle{}, kernel{}, user{};
    if (!::GetSystemTimes(&idle, &kernel, &user)) {
        return std::nullopt;
    }
    auto v = [](const FILETIME& f) { return std::uint64_t{f.dwHighDateTime} << 32 | f.dwLowDateTime; };
    return ProcessorTimes{v(idle), v(kernel), v(user)};
}

// Each entry is a single 64-bit counter, so entry i sits at byte i * 8.
std::optional<std::vector<std::uint64_t>> Win32SystemPerformance::ProcessorCycleTimes(std::uint32_t count) {
    const auto raw = PerProcessor(kSystemProcessorCycleTimeInformation, 8, count);
    if (!raw) {
        return std::nullopt;
    }
    std::vector<std::uint64_t> out(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        out[i] = U64(raw->data() + i * 8);
    }
    return out;
}

// Has the same layout as ProcessorCycleTimes but counts only the cycles spent idle, so the two
// results can be compared index by index.
std::optional<std::vector<std::uint64_t>> Win32SystemPerformance::ProcessorIdleCycleTimes(
    std::uint32_t count) {
    const auto raw = PerProcessor(kSystemProcessorIdleCycleTimeInformation, 8, count);
    if (!raw) {
        return std::nullopt;
    }
    std::vector<std::uint64_t> out(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        out[i] = U64(raw->data() + i * 8);
    }
    return out;
}

std::optional<std::vector<ProcessCycleEntry>> Win32SystemPerformance::ProcessSnapshot() {
    const auto query = ProcAddress<NtQuerySystemInformationFn>(Ntdll(), "NtQuerySystemInformation");
    if (query == nullptr) {
        return std::nullopt;
    }
    // Held through the walk as well as the query, so another thread cannot refill or resize the
    // buffer while its records are being read.
    std::lock_guard guard(snapshotLock_);
    if (snapshot_.size() < kInitialSnapshotSize) {
        snapshot_.resize(kInitialSnapshotSize);
    }
    ULONG returned = 0;
    LONG status =
        query(kSystemProcessInformation, snapshot_.data(), static_cast<ULONG>(snapshot_.size()), &returned);
    // Processes come and go between the calls: grow to what the call asks for, a bounded number of times.
    for (int attempt = 0;
         attempt < 16 && (status == kStatusBufferOverflow || status == kStatusInfoLengthMismatch);
         ++attempt) {
        // The step of at least 4096 bytes guarantees progress and leaves room for new processes.
        // From 82176, a request for 90000 gives 90000, while one for 84000 gives 86272.
        const std::size_t wanted = returned != 0 ? returned : snapshot_.size() + 4096;
        snapshot_.resize(std::max(wanted, snapshot_.size() + 4096));
        status = query(kSystemProcessInformation, snapshot_.data(), static_cast<ULONG>(snapshot_.size()),
                       &returned);
    }
    if (status != 0) {
        return std::nullopt;
    }
    const core::ByteReader r(snapshot_);
    std::vector<ProcessCycleEntry> out;
    std::size_t at = 0;
    // Ends at the last record, at a record that would not fit in the buffer, or at the count
    // limit, which bounds the walk whatever the offsets say.
    for (std::size_t guardCount = 0; guardCount < 1'000'000 && r.Has(at, kProcMinSize); ++guardCount) {
        ProcessCycleEntry e;
        // The id is stored in a pointer-sized field, but process ids fit in 32 bits.
        e.pid = static_cast<std::uint32_t>(r.U64(at + kProcUniqueId));
        e.createTime = static_cast<std::int64_t>(r.U64(at + kProcCreateTime));
        e.cycleTime = r.U64(at + kProcCycleTime);
        // The cycle field is read regardless; this flag tells the caller whether this Windows
        // version fills it.
        e.hasCycleTime = windows7_;
        out.push_back(e);
        // The offset counts from the start of this record, not of the buffer; zero marks the last
        // one.
        const std::uint32_t next = r.U32(at + kProcNextEntry);
        if (next == 0) {
            break;
        }
        at += next;
    }
    return out;
}

// Returns null when the function is missing or the process cannot be opened, for example because
// it has ended or access is denied. The returned object owns the handle.
std::unique_ptr<IProcessCycleHandle> Win32SystemPerformance::OpenProcessCycleQuery(std::uint32_t pid) {
    const auto query = ProcAddress<QueryProcessCycleTimeFn>(Kernel32(), "QueryProcessCycleTime");
    if (query == nullptr) {
        return nullptr;
    }
    // The limited right is enough for cycle times and is granted for more processes than the full
    // query right.
    UniqueHandle handle(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!handle) {
        return nullptr;
    }
    return std::make_unique<Win32ProcessCycleHandle>(std::move(handle), query);
}

std::optional<PowerStatusReading> Win32SystemPerformance::PowerStatus() {
    SYSTEM_POWER_STATUS s{};
    if (!::GetSystemPowerStatus(&s)) {
        return std::nullopt;
    }
    // Values pass through unchanged, including the system's markers for unknown: 255 for the
    // percentage and 0xFFFFFFFF for the remaining seconds.
    return PowerStatusReading{s.ACLineStatus, s.BatteryFlag, s.BatteryLifePercent,
                              static_cast<std::uint32_t>(s.BatteryLifeTime)};
}

std::optional<MemoryStatusReading> Win32SystemPerformance::MemoryStatus() {
    MEMORYSTATUSEX m{};
    // The call fails unless the structure's size is set first.
    m.dwLength = sizeof(m);
    if (!::GlobalMemoryStatusEx(&m)) {
        return std::nullopt;
    }
    // The two page file figures are commit limits, physical memory included, not the size of the
    // page file alone.
    return MemoryStatusReading{m.dwMemoryLoad, m.ullTotalPhys, m.ullAvailPhys, m.ullTotalPageFile,
                               m.ullAvailPageFile};
}

std::optional<PerformanceInformationReading> Win32SystemPerformance::PerformanceInformation() {
    auto get = ProcAddress<GetPerformanceInfoFn>(Kernel32(), "K32GetPerformanceInfo");
    if (get == nullptr) {
        return std::nullopt;
    }
    PERFORMANCE_INFORMATION p{};
    p.cb = sizeof(p);
    if (!get(&p, sizeof(p))) {
        return std::nullopt;
    }
    // The commit figures are in pages, so they need the page size: 1000 pages of 4096 bytes are
    // 4096000 bytes.
    return PerformanceInformationReading{p.CommitTotal, p.CommitLimit,  p.PageSize,
                                         p.HandleCount, p.ProcessCount, p.ThreadCount};
}

std::optional<std::vector<ProcessorPowerReading>> Win32SystemPerformance::ProcessorPowerInformation(
    std::uint32_t count) {
    // The power library is loaded on the first clock reading, not with the platform at start-up.
    const auto call = SystemFunction<CallNtPowerInformationFn>(L"powrprof.dll", "CallNtPowerInformation");
    if (call == nullptr || count == 0) {
        return std::nullopt;
    }
    constexpr std::size_t kEntry = 24;  // number, max MHz, current MHz, MHz limit, idle states
    std::vector<std::uint8_t> raw(std::size_t{count} * kEntry);
    if (call(kProcessorInformation, nullptr, 0, raw.data(), static_cast<ULONG>(raw.size())) != 0) {
        return std::nullopt;
    }
    const core::ByteReader r(raw);
    std::vector<ProcessorPowerReading> out(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = i * kEntry;
        out[i] = ProcessorPowerReading{r.U32(at), r.U32(at + 4), r.U32(at + 8), r.U32(at + 12)};
    }
    return out;
}

// Returns the system's bytes undecoded, so the caller must parse them.
std::optional<std::vector<std::uint8_t>> Win32SystemPerformance::PerformanceDistribution() {
    const auto query = ProcAddress<NtQuerySystemInformationFn>(Ntdll(), "NtQuerySystemInformation");
    if (query == nullptr) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> buffer(256);
    ULONG returned = 0;
    LONG status = query(kSystemProcessorPerformanceDistribution, buffer.data(),
                        static_cast<ULONG>(buffer.size()), &returned);
    // Retries only while the system names a larger size than the buffer has; without that, another
    // try would fail the same way.
    for (int attempt = 0; attempt < 8 && status == kStatusInfoLengthMismatch && returned > buffer.size();
         ++attempt) {
        buffer.resize(returned);
        status = query(kSystemProcessorPerformanceDistribution, buffer.data(),
                       static_cast<ULONG>(buffer.size()), &returned);
    }
    if (status != 0) {
        return std::nullopt;
    }
    // Drops the unused tail, so the length of the result tells how much data there is.
    buffer.resize(std::min<std::size_t>(buffer.size(), returned));
    return buffer;
}

// Fixed at construction: true from version 6.3 on, false below it or when the version could not be
// read.
bool Win32SystemPerformance::WideDistributionStates() {
    return windows81_;
}

}  // namespace platform::win32
