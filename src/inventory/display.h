#pragma once
// Graphics adapters.
#include <string>

#include "inventory/ordex_component.h"

namespace inventory {

class TOrdex_Display : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return "TOrdex_Display"; }
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override;
};

}  // namespace inventory
