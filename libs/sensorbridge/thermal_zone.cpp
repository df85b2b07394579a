/*
 * Reads the thermal zones through the PDH library, loaded at run time, and reports the hottest
 * one. OpenThermalZones prepares one query with a single wildcard counter for all zones,
 * HottestThermalZone takes a fresh sample from it on each call, and CloseThermalZones releases
 * query and library. All three work on g_zones and hold its mutex throughout.
 */
#include "thermal_zone.h"

#include <windows.h>

#include <pdh.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

namespace bridge {

namespace {

using OpenQueryFn = PDH_STATUS(WINAPI*)(LPCWSTR, DWORD_PTR, PDH_HQUERY*);
using CloseQueryFn = PDH_STATUS(WINAPI*)(PDH_HQUERY);
using AddCounterFn = PDH_STATUS(WINAPI*)(PDH_HQUERY, LPCWSTR, DWORD_PTR, PDH_HCOUNTER*);
using CollectFn = PDH_STATUS(WINAPI*)(PDH_HQUERY);
using ArrayFn = PDH_STATUS(WINAPI*)(PDH_HCOUNTER, DWORD, LPDWORD, LPDWORD, PPDH_FMT_COUNTERVALUE_ITEM_W);

constexpr DWORD kFormatDouble = 0x200;
constexpr PDH_STATUS kMoreData = static_cast<PDH_STATUS>(0x800007D2);

template <typename Fn>
Fn Proc(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)))
                  : nullptr;
}

// A non-null query means that a counter was added to it as well. The library can be loaded without
// a query: after a failed open it stays for the next try, until CloseThermalZones frees it.
struct Zones {
    std::mutex lock;
    HMODULE pdh = nullptr;
    PDH_HQUERY query = nullptr;
    PDH_HCOUNTER counter = nullptr;
    bool highPrecision = false;  // tenths of a kelvin instead of kelvin
} g_zones;

}  // namespace

void OpenThermalZones() {
    std::lock_guard guard(g_zones.lock);
    // Opening again would overwrite the handle of the running query and leak it.
    if (g_zones.query != nullptr) {
        return;
    }
    if (g_zones.pdh == nullptr) {
        g_zones.pdh = ::LoadLibraryExW(L"pdh.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    const auto open = Proc<OpenQueryFn>(g_zones.pdh, "PdhOpenQueryW");
    const auto close = Proc<CloseQueryFn>(g_zones.pdh, "PdhCloseQuery");
    // The English variant accepts these counter names on a Windows of any display language.
    const auto add = Proc<AddCounterFn>(g_zones.pdh, "PdhAddEnglishCounterW");
    if (open == nullptr || close == nullptr || add == nullptr ||
        open(nullptr, 0, &g_zones.query) != ERROR_SUCCESS) {
        g_zones.query = nullptr;
        return;
    }
    if (add(g_zones.query, L"\\Thermal Zone Information(*)\\High Precision Temperature", 0,
            &g_zones.counter) == ERROR_SUCCESS) {
        g_zones.highPrecision = true;
    } else if (add(g_zones.query, L"\\Thermal Zone Information(*)\\Temperature", 0, &g_zones.counter) !=
               ERROR_SUCCESS) {
        // Neither counter exists, so the query is dropped and readings end in NaN.
        close(g_zones.query);
        g_zones.query = nullptr;
        g_zones.counter = nullptr;
    }
}

void CloseThermalZones() {
    std::lock_guard guard(g_zones.lock);
    if (g_zones.query != nullptr) {
        // This must come before FreeLibrary, since the function lives in that library. Closing the
        // query also closes its counter, which is why the counter is merely cleared below.
        if (const auto close = Proc<CloseQueryFn>(g_zones.pdh, "PdhCloseQuery")) {
            close(g_zones.query);
        }
    }
    g_zones.query = nullptr;
    g_zones.counter = nullptr;
    if (g_zones.pdh != nullptr) {
        ::FreeLibrary(g_zones.pdh);
        g_zones.pdh = nullptr;
    }
}

float HottestThermalZone() {
    constexpr float kNoReading = std::numeric_limits<float>::quiet_NaN();
    std::lock_guard guard(g_zones.lock);
    // Without a loaded library both lookups give null, so a reading before opening or after
    // closing ends in NaN.
    const auto collect = Proc<CollectFn>(g_zones.pdh, "PdhCollectQueryData");
    const auto array = Proc<ArrayFn>(g_zones.pdh, "PdhGetFormattedCounterArrayW");
    if (g_zones.query == nullptr || collect == nullptr || array == nullptr ||
        collect(g_zones.query) != ERROR_SUCCESS) {
        return kNoReading;
    }
    DWORD bytes = 0, count = 0;
    // The first call passes no buffer and only asks for the size. That size also covers the
    // instance names stored behind the items, so it cannot be computed from count.
    if (array(g_zones.counter, kFormatDouble, &bytes, &count, nullptr) != kMoreData || bytes == 0) {
        return kNoReading;
    }
    std::vector<unsigned char> buffer(bytes);
    auto* items = reinterpret_cast<PPDH_FMT_COUNTERVALUE_ITEM_W>(buffer.data());
    if (array(g_zones.counter, kFormatDouble, &bytes, &count, items) != ERROR_SUCCESS) {
        return kNoReading;
    }
    // Starts below every accepted result, so if no zone has a valid value the answer is NaN.
    double hottest = -1;
    for (DWORD i = 0; i < count; ++i) {
        if (items[i].FmtValue.CStatus == ERROR_SUCCESS) {
            const double kelvin =
                g_zones.highPrecision ? items[i].FmtValue.doubleValue / 10.0 : items[i].FmtValue.doubleValue;
            // In tenths, 3032 is 303.2 K and gives 30.05 degrees. A zone at 0 K gives -273.15 and
            // never replaces the starting value.
            hottest = std::max(hottest, kelvin - 273.15);
        }
    }
    // Zones without a sensor report 0 K.
    return hottest > -273 && hottest > 0 ? static_cast<float>(hottest) : kNoReading;
}

}  // namespace bridge
