/*
 * Lists the present devices of one setup class and reads single properties of a device named by
 * its instance identifier. Both property getters go through Open, which keeps the last device for
 * a short time, so that a run of questions about it opens it once. Const methods change this kept
 * device too, so the getters hold lock_ from before Open until the answer is copied out. The
 * listing works on a set of its own and needs no lock.
 */
#include "platform/win32/win32_device_setup.h"

#include <windows.h>
#include <setupapi.h>

#include <cstring>
#include <string>

#include "core/log.h"
#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

struct DeviceInfoSetTraits {
    using Type = HDEVINFO;
    static HDEVINFO Empty() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HDEVINFO h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(HDEVINFO h) { ::SetupDiDestroyDeviceInfoList(h); }
};
using UniqueDeviceInfoSet = Unique<DeviceInfoSetTraits>;

// DEVPROPKEY as devpropdef.h declares it.
struct PropertyKey {
    GUID fmtid;
    ULONG pid;
};
// The key is handed to Windows as raw memory: 16 bytes of GUID, then the 4-byte pid, without
// padding.
static_assert(sizeof(PropertyKey) == 20 && offsetof(PropertyKey, pid) == 16);

using GetDevicePropertyFn = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, const PropertyKey*, ULONG*, PBYTE,
                                          DWORD, PDWORD, DWORD);

// MAX_DEVICE_ID_LEN of cfgmgr32.h.
constexpr DWORD kMaxDeviceIdLength = 200;

// The size of the buffer every property is read into; a longer property counts as missing.
constexpr DWORD kPropertyBufferSize = 513;

GetDevicePropertyFn PropertyCall() {
    // Looked up once; a null result is kept too, so a missing function is not searched for again.
    static const GetDevicePropertyFn call =
        SystemFunction<GetDevicePropertyFn>(L"setupapi.dll", "SetupDiGetDevicePropertyW");
    return call;
}

std::string GuidText(const GUID& guid) {
    // Wraps the 16 bytes as a GUID property, so that class identifiers get the same text form as
    // property values.
    DeviceProperty property{kDevPropTypeGuid, std::vector<std::uint8_t>(16)};
    std::memcpy(property.data.data(), &guid, 16);
    return DevicePropertyGuidText(property);
}

// A device is asked a dozen properties in a row (a graphics adapter's name, driver, location, ...);
// each opening looks it up in the registry anew. The last one opened is kept this long for the
// next question, not longer: a device may go and come back under the same identifier.
constexpr ULONGLONG kKeepOpenedMs = 1000;

}  // namespace

// A one-device set opened by instance identifier.
struct Win32DeviceSetup::OpenedDevice {
    std::string instanceId;
    ULONGLONG openedAt = 0;
    UniqueDeviceInfoSet set;
    // Describes the device within set. SetupAPI takes the two together, so they are kept and
    // dropped together.
    SP_DEVINFO_DATA data{};
};

// Defaulted here, where OpenedDevice is complete; the owning pointer opened_ could not delete an
// incomplete type.
Win32DeviceSetup::Win32DeviceSetup() = default;
Win32DeviceSetup::~Win32DeviceSetup() = default;

// Call with lock_ held. The returned pointer belongs to opened_ and holds until the next call,
// which may replace the device.
const Win32DeviceSetup::OpenedDevice* Win32DeviceSetup::Open(std::string_view instanceId) const {
    const ULONGLONG now = ::GetTickCount64();
    // The age counts from the opening, not from the last use: a device opened at tick 5000 is
    // still used at 5999 and opened anew at 6000, however often it was asked in between.
    if (opened_ && opened_->instanceId == instanceId && now - opened_->openedAt < kKeepOpenedMs) {
        return opened_.get();
    }
    // Dropped before the new attempt, so a failed opening leaves nothing kept. Only a fully opened
    // device is stored below.
    opened_.reset();
    auto device = std::make_unique<OpenedDevice>();
    device->set = UniqueDeviceInfoSet(::SetupDiCreateDeviceInfoList(nullptr, nullptr));
    if (!device->set) {
        return nullptr;
    }
    device->data.cbSize = sizeof(SP_DEVINFO_DATA);
    if (!::SetupDiOpenDeviceInfoW(device->set.Get(), Widen(instanceId).c_str(), nullptr, 0, &device->data)) {
        return nullptr;
    }
    device->instanceId = std::string(instanceId);
    device->openedAt = now;
    opened_ = std::move(device);
    return opened_.get();
}

std::vector<DeviceEntry> Win32DeviceSetup::PresentDevicesOfClass(std::string_view classGuid) const {
    std::vector<DeviceEntry> entries;
    const std::vector<std::uint8_t> bytes = GuidBytes(classGuid);
    // The copy below needs exactly 16 bytes, so class text that gives another length ends in an
    // empty list.
    if (bytes.size() != sizeof(GUID)) {
        return entries;
    }
    GUID deviceClass{};
    std::memcpy(&deviceClass, bytes.data(), sizeof deviceClass);
    // Only that class's devices: every class's would cost tens of milliseconds more to list.
    UniqueDeviceInfoSet set(::SetupDiGetClassDevsW(&deviceClass, nullptr, nullptr, DIGCF_PRESENT));
    if (!set) {
        core::log::Warning("Device setup", "the present devices cannot be listed");
        return entries;
    }
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof data;
    for (DWORD index = 0; ::SetupDiEnumDeviceInfo(set.Get(), index, &data); ++index) {
        // One element longer than the length passed on, and zeroed, so the text stays terminated.
        wchar_t id[kMaxDeviceIdLength + 1] = {};
        // A device without a readable identifier is left out, and the listing goes on with the
        // next one.
        if (!::SetupDiGetDeviceInstanceIdW(set.Get(), &data, id, kMaxDeviceIdLength, nullptr)) {
            continue;
        }
        entries.push_back({Narrow(id), GuidText(data.ClassGuid)});
    }
    return entries;
}

// Lets a caller tell a missing function from a missing property, as GetDeviceProperty answers both
// with an empty optional.
bool Win32DeviceSetup::HasPropertyQuery() const {
    return PropertyCall() != nullptr;
}

std::optional<DeviceProperty> Win32DeviceSetup::GetDeviceProperty(std::string_view instanceId,
                                                                  const DevicePropertyKey& key) const {
    const GetDevicePropertyFn call = PropertyCall();
    const std::vector<std::uint8_t> guid = GuidBytes(key.fmtid);
    if (!call || guid.size() != 16) {
        return std::nullopt;
    }
    // Held until the return, because device points into the kept object, which another thread's
    // Open could otherwise delete during the query.
    const std::lock_guard hold(lock_);
    const OpenedDevice* device = Open(instanceId);
    if (device == nullptr) {
        return std::nullopt;
    }
    PropertyKey propertyKey{};
    std::memcpy(&propertyKey.fmtid, guid.data(), 16);
    propertyKey.pid = key.pid;
    DeviceProperty property;
    property.data.resize(kPropertyBufferSize);
    ULONG type = 0;
    DWORD size = 0;
    auto data = device->data;  // the call takes it writable; it is not changed
    if (!call(device->set.Get(), &data, &propertyKey, &type, property.data.data(), kPropertyBufferSize, &size,
              0)) {
        return std::nullopt;
    }
    property.type = type;
    // Cuts the buffer to the bytes delivered: a GUID property leaves 16 of the 513.
    property.data.resize(std::min<DWORD>(size, kPropertyBufferSize));
    return property;
}

// Follows the same path as GetDeviceProperty, but SetupAPI is called directly, so this works
// without the looked-up function too.
std::optional<RegValue> Win32DeviceSetup::GetDeviceRegistryProperty(std::string_view instanceId,
                                                                    std::uint32_t spdrp) const {
    const std::lock_guard hold(lock_);
    const OpenedDevice* device = Open(instanceId);
    if (device == nullptr) {
        return std::nullopt;
    }
    RegValue value;
    value.data.resize(kPropertyBufferSize);
    DWORD type = 0;
    DWORD size = 0;
    auto data = device->data;
    if (!::SetupDiGetDeviceRegistryPropertyW(device->set.Get(), &data, spdrp, &type, value.data.data(),
                                             kPropertyBufferSize, &size)) {
        return std::nullopt;
    }
    value.type = static_cast<RegType>(type);
    value.data.resize(std::min<DWORD>(size, kPropertyBufferSize));
    return value;
}

}  // namespace platform::win32
