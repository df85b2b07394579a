/*
 * Reads Windows performance counters through the PDH library, looking its functions up at run time
 * so that a missing one shows as a null pointer. The calls that need PDH resolve the function
 * table afresh from the library that SystemLibrary keeps loaded. OpenQuery hands out a query
 * object with its own copy of the table; a caller adds counters to it, collects, then reads
 * formatted values. Path expansion and instance listing work without a query.
 */
#include "platform/win32/win32_pdh.h"

#include <windows.h>

#include <pdh.h>

#include "platform/win32/proc_address.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace platform::win32 {

namespace {

using OpenQueryFn = PDH_STATUS(WINAPI*)(LPCWSTR, DWORD_PTR, PDH_HQUERY*);
using CloseQueryFn = PDH_STATUS(WINAPI*)(PDH_HQUERY);
using AddCounterFn = PDH_STATUS(WINAPI*)(PDH_HQUERY, LPCWSTR, DWORD_PTR, PDH_HCOUNTER*);
using RemoveCounterFn = PDH_STATUS(WINAPI*)(PDH_HCOUNTER);
using CollectFn = PDH_STATUS(WINAPI*)(PDH_HQUERY);
using FormattedFn = PDH_STATUS(WINAPI*)(PDH_HCOUNTER, DWORD, LPDWORD, PPDH_FMT_COUNTERVALUE);
using ExpandFn = PDH_STATUS(WINAPI*)(LPCWSTR, LPCWSTR, LPWSTR, LPDWORD, DWORD);
using EnumItemsFn = PDH_STATUS(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPWSTR, LPDWORD, LPWSTR, LPDWORD, DWORD,
                                        DWORD);

// PDH_STATUS is a signed LONG, so the cast gives the same negative value the functions return.
constexpr PDH_STATUS kMoreData = static_cast<PDH_STATUS>(0x800007D2);
constexpr DWORD kFormatDouble = 0x200;
constexpr DWORD kDetailWizard = 400;

struct Functions {
    OpenQueryFn open = nullptr;
    CloseQueryFn close = nullptr;
    AddCounterFn add = nullptr;
    AddCounterFn addEnglish = nullptr;
    RemoveCounterFn remove = nullptr;
    CollectFn collect = nullptr;
    FormattedFn formatted = nullptr;
    ExpandFn expand = nullptr;
    EnumItemsFn enumItems = nullptr;
};

// A null module is allowed: ProcAddress then gives nullptr for each name, so a library that did
// not load looks the same as one without the exports.
Functions Resolve(HMODULE m) {
    Functions f;
    f.open = ProcAddress<OpenQueryFn>(m, "PdhOpenQueryW");
    f.close = ProcAddress<CloseQueryFn>(m, "PdhCloseQuery");
    f.add = ProcAddress<AddCounterFn>(m, "PdhAddCounterW");
    f.addEnglish = ProcAddress<AddCounterFn>(m, "PdhAddEnglishCounterW");
    f.remove = ProcAddress<RemoveCounterFn>(m, "PdhRemoveCounter");
    f.collect = ProcAddress<CollectFn>(m, "PdhCollectQueryData");
    f.formatted = ProcAddress<FormattedFn>(m, "PdhGetFormattedCounterValue");
    f.expand = ProcAddress<ExpandFn>(m, "PdhExpandWildCardPathW");
    f.enumItems = ProcAddress<EnumItemsFn>(m, "PdhEnumObjectItemsW");
    return f;
}

// Splits a run of null-terminated strings that ends at an empty one. For the five characters a, 0,
// b, 0, 0 the position goes 0, 2, 4 and stops there with two names. A last string without a
// terminator runs to the end of the buffer.
std::vector<std::string> MultiString(const std::wstring& buffer) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < buffer.size() && buffer[at] != L'\0') {
        const std::size_t end = buffer.find(L'\0', at);
        const std::size_t stop = end == std::wstring::npos ? buffer.size() : end;
        out.push_back(Narrow(std::wstring_view(buffer).substr(at, stop - at)));
        at = stop + 1;
    }
    return out;
}

// Owns one open query and closes it. The methods call through the table without null tests, which
// holds because OpenQuery creates the object only after Available has found every function but
// addEnglish.
class Win32PdhQuery : public IPdhQuery {
  public:
    Win32PdhQuery(const Functions& f, PDH_HQUERY query) : f_(f), query_(query) {}
    ~Win32PdhQuery() override { f_.close(query_); }
    Win32PdhQuery(const Win32PdhQuery&) = delete;
    Win32PdhQuery& operator=(const Win32PdhQuery&) = delete;

    std::uint32_t AddCounter(const std::string& path, bool english, std::uint64_t& handle) override {
        // Without the English variant the path goes to the plain call, which expects counter names
        // in the system's language.
        const AddCounterFn add = english && f_.addEnglish != nullptr ? f_.addEnglish : f_.add;
        PDH_HCOUNTER counter = nullptr;
        const PDH_STATUS status = add(query_, Widen(path).c_str(), 0, &counter);
        if (status == ERROR_SUCCESS) {
            handle = reinterpret_cast<std::uintptr_t>(counter);
        }
        return static_cast<std::uint32_t>(status);
    }
    void RemoveCounter(std::uint64_t handle) override {
        f_.remove(reinterpret_cast<PDH_HCOUNTER>(static_cast<std::uintptr_t>(handle)));
    }
    std::uint32_t Collect() override { return static_cast<std::uint32_t>(f_.collect(query_)); }
    std::uint32_t FormattedDouble(std::uint64_t handle, std::uint32_t& counterStatus,
                                  double& value) override {
        // Both outputs are written even when the call fails, from a struct that starts as zeros,
        // so the returned status must be checked before 0.0 is taken for a reading.
        PDH_FMT_COUNTERVALUE v{};
        const PDH_STATUS status = f_.formatted(
            reinterpret_cast<PDH_HCOUNTER>(static_cast<std::uintptr_t>(handle)), kFormatDouble, nullptr, &v);
        counterStatus = v.CStatus;
        value = v.doubleValue;
        return static_cast<std::uint32_t>(status);
    }

  private:
    Functions f_;
    PDH_HQUERY query_;
};

// Loaded when a counter is first asked for: the samplers need it, the window's start does not.
HMODULE PdhLibrary() {
    return SystemLibrary(L"pdh.dll");
}

}  // namespace

bool Win32Pdh::Available() {
    const Functions f = Resolve(PdhLibrary());
    // addEnglish is not required: AddCounter falls back to add without it, and HasEnglishCounters
    // reports it separately.
    return f.open && f.close && f.add && f.remove && f.collect && f.formatted && f.expand && f.enumItems;
}

bool Win32Pdh::HasEnglishCounters() {
    return Resolve(PdhLibrary()).addEnglish != nullptr;
}

std::unique_ptr<IPdhQuery> Win32Pdh::OpenQuery() {
    if (!Available()) {
        return nullptr;
    }
    const Functions f = Resolve(PdhLibrary());
    PDH_HQUERY query = nullptr;
    if (f.open(nullptr, 0, &query) != ERROR_SUCCESS) {
        return nullptr;
    }
    return std::make_unique<Win32PdhQuery>(f, query);
}

std::optional<std::vector<std::string>> Win32Pdh::ExpandWildCardPath(const std::string& path) {
    const Functions f = Resolve(PdhLibrary());
    if (f.expand == nullptr) {
        return std::nullopt;
    }
    const std::wstring wide = Widen(path);
    DWORD length = 0;
    // The first call has no buffer and only asks for the length in characters. If it reports 40,
    // the second call gets 41; the spare one also keeps the buffer non-empty for a length of 0.
    // Should the list outgrow that in between, the second call fails and the result is nullopt.
    PDH_STATUS status = f.expand(nullptr, wide.c_str(), nullptr, &length, 0);
    if (status != kMoreData && status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring buffer(length + 1, L'\0');
    length += 1;
    status = f.expand(nullptr, wide.c_str(), buffer.data(), &length, 0);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return MultiString(buffer);
}

std::optional<std::vector<std::string>> Win32Pdh::ObjectInstances(const std::string& object) {
    const Functions f = Resolve(PdhLibrary());
    if (f.enumItems == nullptr) {
        return std::nullopt;
    }
    const std::wstring wide = Widen(object);
    DWORD counters = 0, instances = 0;
    PDH_STATUS status = f.enumItems(nullptr, nullptr, wide.c_str(), nullptr, &counters, nullptr, &instances,
                                    kDetailWizard, 0);
    if (status != kMoreData && status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // One call fills both lists, so the counter names get a buffer too, although only the
    // instances are returned.
    std::wstring counterList(counters + 1, L'\0'), instanceList(instances + 1, L'\0');
    status = f.enumItems(nullptr, nullptr, wide.c_str(), counterList.data(), &counters, instanceList.data(),
                         &instances, kDetailWizard, 0);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return MultiString(instanceList);
}

std::string Win32Pdh::ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    // On success size has changed from the buffer's capacity to the name's length without the
    // terminator, so it fits the view as it is.
    return ::GetComputerNameW(name, &size) ? Narrow(std::wstring_view(name, size)) : std::string{};
}

}  // namespace platform::win32
