/*
 * Declares a collector whose getters return what the last RefreshData stored and never query the
 * system themselves. Empty texts, false and 0 stand both for "not read" and for a value that
 * really is so.
 */
#pragma once
// The trusted platform module: its interface version from the TPM base services, and with
// administrator rights its identity from WMI.
#include <cstdint>
#include <string>

#include "inventory/ordex_component.h"

namespace inventory {

class TOrdex_TPM : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return "TOrdex_TPM"; }
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override;

    const std::string& Version() const { return version_; }
    bool Enabled() const { return enabled_; }
    const std::string& Model() const { return model_; }
    bool Activated() const { return activated_; }
    // Can be filled without administrator rights, unlike the other getters here.
    const std::string& InterfaceVersion() const { return interfaceVersion_; }
    const std::string& Manufacturer() const { return manufacturer_; }
    const std::string& ManufacturerVersion() const { return manufacturerVersion_; }
    std::uint32_t ManufacturerId() const { return manufacturerId_; }

  private:
    // The third part of the WMI specification text, its revision, and not the interface version.
    std::string version_;
    bool enabled_ = false;
    // Taken from WMI's ManufacturerVersionInfo.
    std::string model_;
    bool activated_ = false;
    std::string interfaceVersion_;
    std::string manufacturer_;
    std::string manufacturerVersion_;
    std::uint32_t manufacturerId_ = 0;
};

}  // namespace inventory
