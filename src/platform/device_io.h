#pragma once
// Devices opened by name and asked with control requests (CreateFileW + DeviceIoControl), and the
// interfaces of the disk class. Every request passes the allow-list of device_requests.h first: a
// request that is not a known read is refused before it reaches a driver.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::uint32_t kErrorNotSupported = 50;   // ERROR_NOT_SUPPORTED
inline constexpr std::uint32_t kErrorAccessDenied = 5;    // ERROR_ACCESS_DENIED
inline constexpr std::uint32_t kErrorFileNotFound = 2;    // ERROR_FILE_NOT_FOUND
inline constexpr std::uint32_t kErrorRequestRefused = 1;  // ERROR_INVALID_FUNCTION: not on the allow-list

// Outcome of one control request: the bytes the driver returned (at most the output size asked for)
// and the last error (0 on success).
struct DeviceAnswer {
    bool ok = false;
    std::vector<std::uint8_t> out;
    std::uint32_t lastError = 0;
};

class IDevice {
  public:
    virtual ~IDevice() = default;
    // True when the device was opened with read and write access; false for the query-only handle.
    virtual bool ReadWrite() const = 0;
    virtual DeviceAnswer Control(std::uint32_t code, std::span<const std::uint8_t> in,
                                 std::size_t outSize) = 0;
};

class IDeviceIo {
  public:
    virtual ~IDeviceIo() = default;
    // Opens "\\.\PhysicalDrive0", "\\.\C:" or an interface path: with read and write access shared for
    // reading and writing, else once more with no access rights. Null when neither works.
    virtual std::unique_ptr<IDevice> Open(std::string_view name) = 0;
    // Device paths of the present interfaces of the disk class {53F56307-B6BF-11D0-94F2-00A0C91EFB8B},
    // at most `limit`, in the order the system lists them.
    virtual std::vector<std::string> DiskInterfaces(std::size_t limit) = 0;
};

}  // namespace platform
