#pragma once
// Operating system: name, version, installation, product and update state.
#include <string>

#include "inventory/ordex_component.h"

namespace inventory {

class TOrdex_OperatingSystem : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return "TOrdex_OperatingSystem"; }
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override;
};

}  // namespace inventory
