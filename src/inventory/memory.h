#pragma once
// Memory status and page files.
#include <string>

#include "inventory/ordex_component.h"

namespace inventory {

class TOrdex_Memory : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return "TOrdex_Memory"; }
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override;
};

}  // namespace inventory
