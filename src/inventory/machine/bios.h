#pragma once
// Firmware identity from the registry, UEFI mode and the Secure Boot state. Owned by the machine
// collector and refreshed with it.
#include <string>
#include <vector>

#include "inventory/ordex_component.h"
#include "inventory/smbios/firmware.h"

namespace inventory {

struct TBIOSValue {
    std::string Name;
    std::string Value;
};

class TOrdex_BIOS : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return "TOrdex_BIOS"; }
    void RefreshData(TScanObjects scanObjects) override;
    // Empties the value list only.
    void Clear() override { values_.clear(); }

    const std::string& ExtendedInfo() const { return extendedInfo_; }
    const std::string& Copyright() const { return copyright_; }
    const std::string& NameString() const { return nameString_; }
    const std::string& Date() const { return date_; }
    bool UEFI() const { return uefi_; }
    // Kept from the last refresh that could read it; uefisbNotPresent at first.
    TUEFISecureBoot SecureBoot() const { return secureBoot_; }

    // Lines "name=value" of HKLM\HARDWARE\DESCRIPTION\System\BIOS, in the registry's order.
    const std::vector<std::string>& Values() const { return values_; }
    std::size_t Count() const { return values_.size(); }
    // The line at `index` split at its first "="; empty outside the list.
    TBIOSValue GetValue(std::size_t index) const;
    // The first line whose name equals `name` ignoring case; an empty value when none does.
    TBIOSValue GetNameValue(std::string_view name) const;

  private:
    void ReadValueList();
    void ReadSecureBoot();

    std::string extendedInfo_;
    std::string copyright_;
    std::string nameString_;
    std::string date_;
    std::vector<std::string> values_;
    bool uefi_ = false;
    TUEFISecureBoot secureBoot_ = uefisbNotPresent;
};

}  // namespace inventory
