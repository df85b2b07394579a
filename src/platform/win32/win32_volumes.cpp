/*
 * Lists drives and volumes and reads their size, label, device and network names, converting
 * between wide and narrow strings at the edge. Volumes does the most: it steps through the
 * system's volume names and asks MountPaths and FirstDosDeviceTarget about each. The other methods
 * each answer one question about a given root, path or drive. Failures come back as an empty list
 * or optional, and no state is kept, so calls can be made in any order.
 */
#include "platform/win32/win32_volumes.h"

#include <windows.h>
#include <winnetwk.h>

#include <vector>

#include "core/log.h"
#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

// While it lives, a drive without media fails the call instead of showing the system's "insert a
// disk" or critical-error box.
class QuietErrorMode {
  public:
    // The mode is that of the calling thread only, so other threads keep theirs. The old mode is
    // saved for the destructor, which lets these objects nest.
    QuietErrorMode() { ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_); }
    ~QuietErrorMode() { ::SetThreadErrorMode(previous_, nullptr); }
    // A copy would restore the saved mode a second time, possibly over a newer one.
    QuietErrorMode(const QuietErrorMode&) = delete;
    QuietErrorMode& operator=(const QuietErrorMode&) = delete;

  private:
    DWORD previous_ = 0;
};

// Stops at the first NUL, so the buffer must hold one; from a list of strings it takes just the
// first.
std::string FromBuffer(const std::vector<wchar_t>& buffer) {
    return Narrow(buffer.data());
}

// FindFirstVolume reports failure as INVALID_HANDLE_VALUE rather than null, and its handle must be
// closed with FindVolumeClose, not CloseHandle.
struct VolumeFindTraits {
    using Type = HANDLE;
    static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::FindVolumeClose(h); }
};
using UniqueVolumeFind = Unique<VolumeFindTraits>;  // FindFirstVolume

// The first target of a device link; empty when the name has none.
std::string FirstDosDeviceTarget(const std::wstring& name) {
    std::vector<wchar_t> target(1024, L'\0');
    // The reply is a list of NUL-separated targets with the current mapping first, so FromBuffer
    // picks that one.
    if (::QueryDosDeviceW(name.c_str(), target.data(), static_cast<DWORD>(target.size())) == 0) {
        return {};
    }
    return FromBuffer(target);
}

// The mount paths of a volume ("C:\<NUL>D:\mnt\<NUL><NUL>"), asked again when the buffer was short.
std::vector<std::string> MountPaths(const std::wstring& volumeName) {
    std::vector<wchar_t> buffer(MAX_PATH + 1, L'\0');
    DWORD length = 0;
    if (!::GetVolumePathNamesForVolumeNameW(volumeName.c_str(), buffer.data(),
                                            static_cast<DWORD>(buffer.size()), &length)) {
        // Only a short buffer is worth a second try, and only if the reported length exceeds what
        // was offered.
        if (::GetLastError() != ERROR_MORE_DATA || length <= buffer.size()) {
            return {};
        }
        buffer.assign(length + 1, L'\0');
        if (!::GetVolumePathNamesForVolumeNameW(volumeName.c_str(), buffer.data(),
                                                static_cast<DWORD>(buffer.size()), &length)) {
            return {};
        }
    }
    std::vector<std::string> paths;
    const wchar_t* p = buffer.data();
    const wchar_t* end = buffer.data() + buffer.size();
    while (p < end && *p != L'\0') {
        const std::wstring_view path(p);
        paths.push_back(Narrow(path));
        // Steps over the text and its NUL: "C:\" advances by 4. The empty string at the end of the
        // list stops the loop.
        p += path.size() + 1;
    }
    return paths;
}

}  // namespace

std::vector<std::string> Win32Volumes::LogicalDriveStrings() const {
    // "A:\<NUL>C:\<NUL><NUL>"; the size can change between the two calls, so ask again when it grew.
    std::vector<wchar_t> buffer(128);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD length = ::GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) {
            core::log::Warning("Volumes", "GetLogicalDriveStrings failed");
            return {};
        }
        // On success the length leaves out the final NUL, so it is below the buffer size: two
        // roots such as "C:\" and "D:\" give 8. A larger value is the size needed, and the buffer
        // is enlarged for another try.
        if (length < buffer.size()) {
            std::vector<std::string> roots;
            const wchar_t* p = buffer.data();
            const wchar_t* end = buffer.data() + length;
            while (p < end && *p != L'\0') {
                const std::wstring_view root(p);
                roots.push_back(Narrow(root));
                p += root.size() + 1;
            }
            return roots;
        }
        buffer.assign(length + 1, L'\0');
    }
    return {};
}

// Returns the system's DRIVE_ number as it is. The root needs its trailing backslash, as in "C:\".
std::uint32_t Win32Volumes::DriveType(std::string_view root) const {
    return ::GetDriveTypeW(Widen(root).c_str());
}

std::optional<ClusterFigures> Win32Volumes::DiskFreeSpace(std::string_view root) const {
    const QuietErrorMode quiet;
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!::GetDiskFreeSpaceW(Widen(root).c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                             &totalClusters)) {
        return std::nullopt;
    }
    // Sizes are products of these figures: 8 sectors of 512 bytes and 1000 free clusters make
    // 4096000 bytes. Multiply in 64 bits, since the product can exceed a DWORD.
    return ClusterFigures{sectorsPerCluster, bytesPerSector, freeClusters, totalClusters};
}

std::optional<FreeSpaceFigures> Win32Volumes::DiskFreeSpaceEx(std::string_view root) const {
    const QuietErrorMode quiet;
    ULARGE_INTEGER available{}, total{}, totalFree{};
    if (!::GetDiskFreeSpaceExW(Widen(root).c_str(), &available, &total, &totalFree)) {
        return std::nullopt;
    }
    // The first figure is what the calling user may use; with disk quotas it can be lower than the
    // total free space.
    return FreeSpaceFigures{available.QuadPart, total.QuadPart, totalFree.QuadPart};
}

std::optional<VolumeInformation> Win32Volumes::VolumeInformationOf(std::string_view root) const {
    const QuietErrorMode quiet;
    std::vector<wchar_t> label(MAX_PATH + 1, L'\0');
    std::vector<wchar_t> fileSystem(MAX_PATH + 1, L'\0');
    DWORD serial = 0, maxComponent = 0, flags = 0;
    if (!::GetVolumeInformationW(Widen(root).c_str(), label.data(), static_cast<DWORD>(label.size()), &serial,
                                 &maxComponent, &flags, fileSystem.data(),
                                 static_cast<DWORD>(fileSystem.size()))) {
        return std::nullopt;
    }
    // A volume without a label gives an empty string here, which is not a failure.
    return VolumeInformation{FromBuffer(label), serial, maxComponent, flags, FromBuffer(fileSystem)};
}

std::optional<std::string> Win32Volumes::UniversalName(std::string_view path) const {
    using GetUniversalNameFn = DWORD(WINAPI*)(LPCWSTR, DWORD, LPVOID, LPDWORD);
    // From System32 only, not through the program folder.
    const UniqueModule mpr(::LoadLibraryExW(L"mpr.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    const auto getUniversalName = ProcAddress<GetUniversalNameFn>(mpr.Get(), "WNetGetUniversalNameW");
    if (!getUniversalName) {
        return std::nullopt;
    }
    const std::wstring widePath = Widen(path);
    // UNIVERSAL_NAME_INFOW: a pointer into the same buffer, followed by the text.
    std::vector<std::uint8_t> buffer(1024);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Size is both input and output, so it is set again from the buffer before each try.
        DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD result =
            getUniversalName(widePath.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer.data(), &size);
        if (result == NO_ERROR) {
            const auto* info = reinterpret_cast<const UNIVERSAL_NAME_INFOW*>(buffer.data());
            // The text lies inside buffer, so it is copied out before the buffer goes away.
            return Narrow(info->lpUniversalName);
        }
        if (result != ERROR_MORE_DATA || size <= buffer.size()) {
            return std::nullopt;  // a local drive answers ERROR_NOT_CONNECTED
        }
        buffer.resize(size);
    }
    return std::nullopt;
}

std::vector<VolumeMount> Win32Volumes::Volumes() const {
    const QuietErrorMode quiet;
    std::vector<VolumeMount> volumes;
    std::vector<wchar_t> name(MAX_PATH + 1, L'\0');
    UniqueVolumeFind find(::FindFirstVolumeW(name.data(), static_cast<DWORD>(name.size())));
    if (!find) {
        core::log::Warning("Volumes", "FindFirstVolume failed");
        return volumes;
    }
    // FindFirstVolume has already filled in the first name, so the body runs before the next one
    // is requested. MountPaths needs the name with its trailing backslash.
    do {
        std::wstring volumeName(name.data());
        VolumeMount volume;
        volume.volumeName = Narrow(volumeName);
        volume.mountPaths = MountPaths(volumeName);
        // QueryDosDevice wants "Volume{GUID}": no "\\?\" in front, no trailing separator.
        if (volumeName.size() > 5 && volumeName.back() == L'\\') {
            // Drops four characters in front and one behind: a 49-character name leaves 44,
            // "Volume" plus the 38 characters of the braced GUID.
            volume.deviceName = FirstDosDeviceTarget(volumeName.substr(4, volumeName.size() - 5));
        }
        volumes.push_back(std::move(volume));
    } while (::FindNextVolumeW(find.Get(), name.data(), static_cast<DWORD>(name.size())));
    return volumes;
}

// Expects the drive without a trailing backslash, as in "C:"; the target is a device path such as
// "\Device\HarddiskVolume3".
std::optional<std::string> Win32Volumes::DosDeviceTarget(std::string_view drive) const {
    std::string target = FirstDosDeviceTarget(Widen(drive));
    if (target.empty()) {
        return std::nullopt;
    }
    return target;
}

}  // namespace platform::win32
