#pragma once
// Physical drives with their identity, SMART or NVMe health data, and linked volumes.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "inventory/ordex_component.h"
#include "inventory/storage/device_info.h"

namespace inventory {

// One volume of the system: its first mount path without the trailing separator ("C:"), the device
// behind it and its volume GUID path without the trailing separator.
struct TVolumeTableEntry {
    std::string MountPath;
    std::string DeviceName;
    std::string VolumeName;
};

class TOrdex_Storage : public TOrdex_Component {
  public:
    // The platform's device access (Platform::devices) is used when set; without it the lists stay empty.
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return "TOrdex_Storage"; }
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override;

    bool SMARTDetect() const { return smartDetect_; }
    void SetSMARTDetect(bool value) { smartDetect_ = value; }
    bool SkipRemoteLogicalDisks() const { return skipRemote_; }
    void SetSkipRemoteLogicalDisks(bool value) { skipRemote_ = value; }
    // False: health data is only read, SMART is never switched on (no state-changing request at all).
    bool SendSmartEnable() const { return sendSmartEnable_; }
    void SetSendSmartEnable(bool value) { sendSmartEnable_ = value; }

    int PhysicalCount() const { return static_cast<int>(physical_.size()); }
    int LogicalCount() const { return static_cast<int>(logical_.size()); }
    // A copy of the record, or an all-zero record when the index is outside the list.
    TDeviceInfo GetPhysInfo(int index) const;
    TDeviceInfo GetLogInfo(int index) const;
    TDeviceInfo GetLogInfoBySign(char sign) const;
    // PhysicalIndex of the logical record of the letter; -1 when there is none.
    int FindPhysical(char logical) const;
    static std::string GetBusTypeStr(std::uint32_t busType, bool blank);

    // "number=path" of each disk interface whose device number could be read.
    const std::vector<std::pair<std::uint32_t, std::string>>& DiskInterfaceLines() const {
        return interfaces_;
    }

    // Drive letter -> the device text of its HKLM\SYSTEM\MountedDevices value.
    const std::map<char, std::string>& MountedDevices() const { return mounted_; }

    // Every volume the system enumerates, in its order.
    const std::vector<TVolumeTableEntry>& VolumeTable() const { return volumeTable_; }

  private:
    void ReadDiskInterfaces();
    void ReadMountedDevices();
    void ReadVolumeTable();
    void AddLogicalDrive(char letter);
    std::string ModelFromMountedDevice(char letter) const;
    void AddPhysicalDevice(std::uint32_t n);
    void AddInterfaceDevice(std::size_t position, const std::string& path);
    bool SwapSerialPairs() const;
    std::string UsbSerialFor(std::uint32_t number) const;

    bool smartDetect_ = true;
    bool skipRemote_ = false;
    bool sendSmartEnable_ = true;
    std::vector<TDeviceInfo> physical_;
    std::vector<TDeviceInfo> logical_;
    std::vector<std::pair<std::uint32_t, std::string>> interfaces_;
    std::map<char, std::string> mounted_;
    std::vector<TVolumeTableEntry> volumeTable_;
};

}  // namespace inventory
