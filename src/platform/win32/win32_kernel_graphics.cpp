/*
 * Calls the kernel graphics entry points of gdi32 through pointers looked up at run time, using
 * call records declared here by hand. The constructor fills the pointers, and each call then
 * builds a zeroed record, passes its address and turns a missing export or failed status into an
 * empty optional. An adapter handle obtained from a LUID feeds the adapter query and must finally
 * go to CloseAdapter. The statistics query takes the LUID itself and needs no open handle.
 */
#include "platform/win32/win32_kernel_graphics.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "platform/win32/proc_address.h"

namespace platform::win32 {
namespace {

using D3DKMT_HANDLE = UINT;

// The call records of d3dkmthk.h, which MinGW does not ship.
struct OpenAdapterFromLuidRecord {
    LUID AdapterLuid;
    D3DKMT_HANDLE hAdapter;
};
// The kernel reads these records by byte position, so a layout change has to stop the build: the
// LUID fills bytes 0 to 7 and the handle follows at 8.
static_assert(sizeof(OpenAdapterFromLuidRecord) == 12 && offsetof(OpenAdapterFromLuidRecord, hAdapter) == 8);

struct QueryAdapterInfoRecord {
    D3DKMT_HANDLE hAdapter;
    UINT Type;
    void* pPrivateDriverData;
    UINT PrivateDriverDataSize;
};
// Holds with 8-byte pointers: two UINTs put the pointer at 8, the size follows at 16, and 4 bytes
// of tail padding make 24.
static_assert(sizeof(QueryAdapterInfoRecord) == 24 &&
              offsetof(QueryAdapterInfoRecord, pPrivateDriverData) == 8 &&
              offsetof(QueryAdapterInfoRecord, PrivateDriverDataSize) == 16);

struct CloseAdapterRecord {
    D3DKMT_HANDLE hAdapter;
};
static_assert(sizeof(CloseAdapterRecord) == 4);

// The head of D3DKMT_QUERYSTATISTICS; the result union follows at offset 24 and the query parameters
// after it. The whole record is well below kStatisticsBufferSize.
struct QueryStatisticsHead {
    UINT Type;
    LUID AdapterLuid;
    HANDLE hProcess;
};
// The type and the LUID end at byte 12, and HANDLE alignment moves hProcess to 16, so the head
// ends at 24, exactly where the result starts.
static_assert(offsetof(QueryStatisticsHead, AdapterLuid) == 4 &&
              offsetof(QueryStatisticsHead, hProcess) == 16 && sizeof(QueryStatisticsHead) == 24);
constexpr std::size_t kStatisticsResultOffset = 24;
constexpr std::size_t kStatisticsBufferSize = 4096;
constexpr UINT kStatisticsTypeAdapter = 0;  // D3DKMT_QUERYSTATISTICS_ADAPTER
// D3DKMT_QUERYSTATISTICS_ADAPTER_INFORMATION begins with ULONG NbSegments, ULONG NodeCount.
constexpr std::size_t kAdapterInformationHead = 8;

// D3DKMT_NODEMETADATA: node index, DXGK_NODEMETADATA (engine type, 32 WCHAR name, flags, two BOOLEANs).
struct NodeMetadata {
    UINT NodeOrdinalAndAdapterIndex;
    UINT EngineType;
    WCHAR FriendlyName[32];
    UINT Flags;
    BOOLEAN GpuMmuSupported;
    BOOLEAN IoMmuSupported;
};
static_assert(offsetof(NodeMetadata, FriendlyName) == 8 && offsetof(NodeMetadata, Flags) == 72 &&
              offsetof(NodeMetadata, IoMmuSupported) == 77 && sizeof(NodeMetadata) == 80);

// NTSTATUS failures have the top bit set and are negative as LONG, so testing for zero alone would
// reject informational successes.
bool Succeeded(LONG status) {
    return status >= 0;
}

}  // namespace

Win32KernelGraphics::Win32KernelGraphics() {
    HMODULE gdi = ::GetModuleHandleW(L"gdi32.dll");
    if (!gdi) {
        // Kept in loaded_ because the pointers resolved below are valid only while the library
        // stays mapped.
        loaded_ = Unique<ModuleTraits>(::LoadLibraryExW(L"gdi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
        gdi = loaded_.Get();
    }
    openFromDeviceName_ = ProcAddress<Call>(gdi, "D3DKMTOpenAdapterFromDeviceName");
    openFromLuid_ = ProcAddress<Call>(gdi, "D3DKMTOpenAdapterFromLuid");
    queryAdapterInfo_ = ProcAddress<Call>(gdi, "D3DKMTQueryAdapterInfo");
    queryStatistics_ = ProcAddress<Call>(gdi, "D3DKMTQueryStatistics");
    closeAdapter_ = ProcAddress<Call>(gdi, "D3DKMTCloseAdapter");
}

// Tells only that the export was found; opening a particular adapter can still fail.
bool Win32KernelGraphics::CanOpenFromLuid() const {
    return openFromLuid_ != nullptr;
}

std::optional<std::uint32_t> Win32KernelGraphics::OpenAdapterFromLuid(AdapterLuid luid) const {
    if (!openFromLuid_) {
        return std::nullopt;
    }
    OpenAdapterFromLuidRecord record{};
    record.AdapterLuid.LowPart = luid.lowPart;
    record.AdapterLuid.HighPart = luid.highPart;
    if (!Succeeded(openFromLuid_(&record))) {
        return std::nullopt;
    }
    return record.hAdapter;
}

// The call works in place on the caller's bytes, so input fields must be set in data beforehand.
// The returned vector keeps the size passed in, however much of it was written.
std::optional<std::vector<std::uint8_t>> Win32KernelGraphics::QueryAdapterInfo(
    std::uint32_t adapter, std::uint32_t type, std::vector<std::uint8_t> data) const {
    if (!queryAdapterInfo_) {
        return std::nullopt;
    }
    QueryAdapterInfoRecord record{};
    record.hAdapter = adapter;
    record.Type = type;
    record.pPrivateDriverData = data.data();
    record.PrivateDriverDataSize = static_cast<UINT>(data.size());
    if (!Succeeded(queryAdapterInfo_(&record))) {
        return std::nullopt;
    }
    return data;
}

std::optional<std::vector<std::uint8_t>> Win32KernelGraphics::QueryAdapterStatistics(AdapterLuid luid) const {
    if (!queryStatistics_) {
        return std::nullopt;
    }
    // Zeroed so that everything behind the head, query parameters included, goes in as zero;
    // aligned for the 8-byte members of the record.
    alignas(8) std::array<std::uint8_t, kStatisticsBufferSize> buffer{};
    QueryStatisticsHead head{};
    head.Type = kStatisticsTypeAdapter;
    head.AdapterLuid.LowPart = luid.lowPart;
    head.AdapterLuid.HighPart = luid.highPart;
    std::memcpy(buffer.data(), &head, sizeof head);
    if (!Succeeded(queryStatistics_(buffer.data()))) {
        return std::nullopt;
    }
    // Copies bytes 24 to 31 only, the two ULONG counts at the start of the result.
    return std::vector<std::uint8_t>(buffer.begin() + kStatisticsResultOffset,
                                     buffer.begin() + kStatisticsResultOffset + kAdapterInformationHead);
}

void Win32KernelGraphics::CloseAdapter(std::uint32_t adapter) const {
    if (closeAdapter_) {
        CloseAdapterRecord record{adapter};
        closeAdapter_(&record);
    }
}

}  // namespace platform::win32
