/*
 * Finds a graphics adapter by its description through DXGI, then asks the kernel graphics calls in
 * gdi32.dll for its performance data. The LUID joins the two halves: FindAdapterLuid yields it,
 * and the open call turns it into the handle that the query and the close use. Nothing is cached,
 * so each reading repeats the whole lookup.
 */
#include "gpu_temperature.h"

#include <windows.h>

#include <dxgi.h>

#include <cstddef>
#include <cstdint>

namespace bridge {

namespace {

using D3dkmtHandle = std::uint32_t;

struct OpenAdapterFromLuid {
    LUID AdapterLuid;
    D3dkmtHandle hAdapter;
};
static_assert(sizeof(OpenAdapterFromLuid) == 12);

struct QueryAdapterInfo {
    D3dkmtHandle hAdapter;
    std::int32_t Type;
    void* pPrivateDriverData;
    std::uint32_t PrivateDriverDataSize;
};
// The call reads this structure by offset: two 4-byte fields put the pointer at 8, and the size at
// 16 plus 4 bytes of padding gives 24. This holds for 64-bit builds only.
static_assert(offsetof(QueryAdapterInfo, pPrivateDriverData) == 8 && sizeof(QueryAdapterInfo) == 24);

struct CloseAdapter {
    D3dkmtHandle hAdapter;
};

// D3DKMT_ADAPTER_PERFDATA (Windows 10 1709 on).
struct AdapterPerfData {
    std::uint32_t PhysicalAdapterIndex;
    std::uint64_t MemoryFrequency;
    std::uint64_t MaxMemoryFrequency;
    std::uint64_t MaxMemoryFrequencyOC;
    std::uint64_t MemoryBandwidth;
    std::uint64_t PCIEBandwidth;
    std::uint32_t FanRPM;
    std::uint32_t Power;
    std::uint32_t Temperature;  // tenths of a degree Celsius
    std::uint8_t PowerStateOverride;
};
static_assert(offsetof(AdapterPerfData, MemoryFrequency) == 8);
// The first field is padded to 8 bytes, five 64-bit fields end at 48, and FanRPM and Power fill
// the 8 bytes up to 56.
static_assert(offsetof(AdapterPerfData, Temperature) == 56);
static_assert(sizeof(AdapterPerfData) == 64);

constexpr std::int32_t kAdapterPerfData = 62;  // KMTQAITYPE_ADAPTERPERFDATA

using OpenFn = LONG(APIENTRY*)(OpenAdapterFromLuid*);
using QueryFn = LONG(APIENTRY*)(const QueryAdapterInfo*);
using CloseFn = LONG(APIENTRY*)(const CloseAdapter*);
using CreateFactoryFn = HRESULT(WINAPI*)(REFIID, void**);

template <typename Fn>
Fn Proc(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)))
                  : nullptr;
}

// Holds one COM reference and drops it on every way out of the scope. Do not copy it: both copies
// would release the same reference.
struct ComRelease {
    IUnknown* p = nullptr;
    ~ComRelease() {
        if (p) {
            p->Release();
        }
    }
};

struct ModuleFree {
    HMODULE m = nullptr;
    ~ModuleFree() {
        if (m) {
            ::FreeLibrary(m);
        }
    }
};

// The identifier of the adapter whose description is that name.
bool FindAdapterLuid(const wchar_t* name, LUID& luid) {
    // Declared before the COM owners because destruction runs in reverse: adapter and factory must
    // be released while dxgi.dll is still loaded.
    ModuleFree dxgi{::LoadLibraryExW(L"dxgi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)};
    const auto create = Proc<CreateFactoryFn>(dxgi.m, "CreateDXGIFactory1");
    if (create == nullptr) {
        return false;
    }
    IDXGIFactory1* factory = nullptr;
    if (FAILED(create(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&factory))) || factory == nullptr) {
        return false;
    }
    ComRelease factoryOwner{factory};
    for (UINT i = 0; i < 64; ++i) {
        IDXGIAdapter1* adapter = nullptr;
        if (factory->EnumAdapters1(i, &adapter) != S_OK || adapter == nullptr) {
            break;
        }
        ComRelease adapterOwner{adapter};
        DXGI_ADAPTER_DESC1 desc{};
        // The whole description must match, ignoring case. Of several adapters with the same
        // description, the first one enumerated wins.
        if (SUCCEEDED(adapter->GetDesc1(&desc)) &&
            ::CompareStringOrdinal(desc.Description, -1, name, -1, TRUE) == CSTR_EQUAL) {
            luid = desc.AdapterLuid;
            return true;
        }
    }
    return false;
}

}  // namespace

float GpuCoreTemperatureByName(const wchar_t* adapterName) {
    constexpr float kUnknown = -1.0f;
    if (adapterName == nullptr || *adapterName == L'\0') {
        return kUnknown;
    }
    LUID luid{};
    if (!FindAdapterLuid(adapterName, luid)) {
        return kUnknown;
    }
    // GetModuleHandleW adds no reference, so there is nothing to free here.
    const HMODULE gdi = ::GetModuleHandleW(L"gdi32.dll");
    const auto open = Proc<OpenFn>(gdi, "D3DKMTOpenAdapterFromLuid");
    const auto query = Proc<QueryFn>(gdi, "D3DKMTQueryAdapterInfo");
    const auto close = Proc<CloseFn>(gdi, "D3DKMTCloseAdapter");
    // The close function is checked before anything is opened, so a handle is never obtained that
    // could not be given back.
    if (open == nullptr || query == nullptr || close == nullptr) {
        return kUnknown;
    }
    OpenAdapterFromLuid request{luid, 0};
    if (open(&request) != 0) {
        return kUnknown;
    }
    AdapterPerfData perf{};
    const QueryAdapterInfo info{request.hAdapter, kAdapterPerfData, &perf, sizeof(perf)};
    const LONG status = query(&info);
    const CloseAdapter closing{request.hAdapter};
    // Closed before the status is looked at, so a failed query gives the handle back too.
    close(&closing);
    if (status != 0 || perf.Temperature == 0) {
        return kUnknown;
    }
    // A raw value of 455 becomes 45.5 degrees; a raw 0 was already turned away as no reading.
    return static_cast<float>(perf.Temperature) / 10.0f;
}

}  // namespace bridge
