#pragma once
// Physical drives with their identity, SMART data and linked volumes.
#include <string>

#include "inventory/ordex_component.h"

namespace inventory {

class TOrdex_Storage : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return "TOrdex_Storage"; }
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override;
};

}  // namespace inventory
