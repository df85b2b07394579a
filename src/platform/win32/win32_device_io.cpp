/*
 * Opens devices by name, sends them control requests and lists the present disk interfaces. Open
 * tries for read and write access first and falls back to a handle without either, and the device
 * it returns remembers which one it got. Each control request has to pass the allow-list before it
 * reaches the driver. The assertions tie the program's own request codes and byte offsets to the
 * Windows headers, so a mismatch stops the build.
 */
#include "platform/win32/win32_device_io.h"

#include <windows.h>
#include <setupapi.h>
#include <winioctl.h>
#include <ntddscsi.h>

#include <utility>

#include "core/log.h"
#include "platform/device_requests.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

static_assert(ioctl::kStorageGetDeviceNumber == IOCTL_STORAGE_GET_DEVICE_NUMBER);
static_assert(ioctl::kStorageQueryProperty == IOCTL_STORAGE_QUERY_PROPERTY);
static_assert(ioctl::kStorageGetMediaTypesEx == IOCTL_STORAGE_GET_MEDIA_TYPES_EX);
static_assert(ioctl::kSmartGetVersion == SMART_GET_VERSION);
static_assert(ioctl::kSmartSendDriveCommand == SMART_SEND_DRIVE_COMMAND);
static_assert(ioctl::kSmartRcvDriveData == SMART_RCV_DRIVE_DATA);
static_assert(ioctl::kScsiPassThrough == IOCTL_SCSI_PASS_THROUGH);
static_assert(ioctl::kScsiMiniport == IOCTL_SCSI_MINIPORT);
static_assert(ioctl::kScsiGetAddress == IOCTL_SCSI_GET_ADDRESS);
static_assert(ioctl::kAtaPassThrough == IOCTL_ATA_PASS_THROUGH);
static_assert(ioctl::kDiskGetDriveGeometry == IOCTL_DISK_GET_DRIVE_GEOMETRY);
static_assert(ioctl::kDiskGetDriveLayout == IOCTL_DISK_GET_DRIVE_LAYOUT);
static_assert(ioctl::kDiskGetDriveLayoutEx == IOCTL_DISK_GET_DRIVE_LAYOUT_EX);
static_assert(ioctl::kDiskGetLengthInfo == IOCTL_DISK_GET_LENGTH_INFO);
static_assert(ioctl::kVolumeGetVolumeDiskExtents == IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS);
// The wire layouts the decoders and the allow-list read.
static_assert(sizeof(SCSI_PASS_THROUGH) == 56 && offsetof(SCSI_PASS_THROUGH, Cdb) == 36 &&
              offsetof(SCSI_PASS_THROUGH, CdbLength) == 6 && offsetof(SCSI_PASS_THROUGH, DataIn) == 8 &&
              offsetof(SCSI_PASS_THROUGH, DataBufferOffset) == 24);
// These are 64-bit layouts. The pointer-sized DataBufferOffset is aligned to 24, after fields that
// end at 20; in a 32-bit build it would sit at 20 and the assertion would fail.
static_assert(sizeof(ATA_PASS_THROUGH_EX) == 48 && offsetof(ATA_PASS_THROUGH_EX, CurrentTaskFile) == 40 &&
              offsetof(ATA_PASS_THROUGH_EX, DataBufferOffset) == 24);
// Byte-packed, with a one-byte array at the end: 4 + 8 + 1 + 3 + 16 + 1 = 33, so the data proper
// starts at 32. In the reply below it starts at 16.
static_assert(sizeof(SENDCMDINPARAMS) == 33 && offsetof(SENDCMDINPARAMS, bDriveNumber) == 12);
static_assert(sizeof(SENDCMDOUTPARAMS) == 17 && offsetof(SENDCMDOUTPARAMS, bBuffer) == 16);
static_assert(sizeof(STORAGE_DEVICE_NUMBER) == 12 && sizeof(DISK_GEOMETRY) == 24);

struct DeviceInfoSetTraits {
    using Type = HDEVINFO;
    // SetupDiGetClassDevsW reports failure with INVALID_HANDLE_VALUE and not with null, so that is
    // the empty value here.
    static HDEVINFO Empty() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HDEVINFO h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HDEVINFO h) { ::SetupDiDestroyDeviceInfoList(h); }
};

// {53F56307-B6BF-11D0-94F2-00A0C91EFB8B}
constexpr GUID kDiskInterfaceClass = {
    0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

// Owns the open handle. readWrite tells whether the first, full-access opening succeeded.
class Win32Device : public IDevice {
  public:
    Win32Device(Unique<KernelHandleTraits> handle, bool readWrite)
        : handle_(std::move(handle)), readWrite_(readWrite) {}

    bool ReadWrite() const override { return readWrite_; }

    DeviceAnswer Control(std::uint32_t code, std::span<const std::uint8_t> in, std::size_t outSize) override {
        if (!ioctl::IsAllowedRequest(code, in)) {
            core::log::Error("Device control", "refused a request that is not on the allow-list");
            // A refusal looks like any failed answer, but carries kErrorRequestRefused in place of
            // a Windows error code.
            return {false, {}, kErrorRequestRefused};
        }
        // The drivers write into the input buffer for some requests (pass-through), so it is copied.
        std::vector<std::uint8_t> input(in.begin(), in.end());
        DeviceAnswer answer;
        answer.out.resize(outSize);
        DWORD returned = 0;
        const BOOL ok = ::DeviceIoControl(handle_.Get(), code, input.empty() ? nullptr : input.data(),
                                          static_cast<DWORD>(input.size()),
                                          answer.out.empty() ? nullptr : answer.out.data(),
                                          static_cast<DWORD>(answer.out.size()), &returned, nullptr);
        // Read straight after the request, before another call can overwrite the thread's error
        // code.
        answer.lastError = ok ? 0 : ::GetLastError();
        answer.ok = ok != FALSE;
        // Cuts the buffer to what the driver reported: 512 bytes asked for and 24 returned leave
        // 24. A failed request leaves none, even if the driver had written a part.
        answer.out.resize(ok ? std::min<std::size_t>(returned, outSize) : 0);
        return answer;
    }

  private:
    Unique<KernelHandleTraits> handle_;
    bool readWrite_;
};

}  // namespace

std::unique_ptr<IDevice> Win32DeviceIo::Open(std::string_view name) {
    const std::wstring wide = Widen(name);
    // No "insert a disk" boxes for empty drives while probing.
    const UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    bool readWrite = true;
    // Both sharing flags are needed, since a disk in use is already open elsewhere for reading and
    // writing.
    Unique<KernelHandleTraits> handle(::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                    OPEN_EXISTING, 0, nullptr));
    if (!handle) {
        readWrite = false;
        // Access 0 needs fewer rights and still allows requests that are defined for any access,
        // such as IOCTL_STORAGE_QUERY_PROPERTY. Requests that need read or write access fail on
        // such a handle.
        handle.Reset(::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
    }
    ::SetErrorMode(oldMode);
    if (!handle) {
        return nullptr;
    }
    return std::make_unique<Win32Device>(std::move(handle), readWrite);
}

// Returns at most limit paths. An interface whose path cannot be read leaves an empty string, so a
// position in the list stays equal to the enumeration index.
std::vector<std::string> Win32DeviceIo::DiskInterfaces(std::size_t limit) {
    std::vector<std::string> paths;
    Unique<DeviceInfoSetTraits> set(::SetupDiGetClassDevsW(&kDiskInterfaceClass, nullptr, nullptr,
                                                           DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
    if (!set) {
        core::log::Warning("Disk interfaces", "SetupDiGetClassDevsW failed");
        return paths;
    }
    for (DWORD index = 0; index < limit; ++index) {
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof data;
        if (!::SetupDiEnumDeviceInterfaces(set.Get(), nullptr, &kDiskInterfaceClass, index, &data)) {
            if (::GetLastError() != ERROR_NO_MORE_ITEMS) {
                core::log::Warning("Disk interfaces", "enumeration ended early");
            }
            break;
        }
        // The call without a buffer is expected to fail; it only reports the size in bytes. A
        // value below the fixed structure means that no usable size came back.
        DWORD needed = 0;
        ::SetupDiGetDeviceInterfaceDetailW(set.Get(), &data, nullptr, 0, &needed, nullptr);
        if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
            paths.emplace_back();
            continue;
        }
        std::vector<std::uint8_t> buffer(needed);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
        // This is the size of the fixed structure, not of the whole buffer; SetupAPI rejects other
        // values.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (::SetupDiGetDeviceInterfaceDetailW(set.Get(), &data, detail, needed, nullptr, nullptr)) {
            paths.push_back(Narrow(detail->DevicePath));
        } else {
            paths.emplace_back();
        }
    }
    return paths;
}

}  // namespace platform::win32
