#pragma once
// Computer, mainboard, BIOS and SMBIOS tables.
#include <string>

#include "inventory/ordex_component.h"

namespace inventory {

class TOrdex_Machine : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return "TOrdex_Machine"; }
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override;
};

}  // namespace inventory
