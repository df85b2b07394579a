#pragma once
// Processor: name, vendor, clock, caches, cores, threads and instruction-set features.
#include <string>

#include "inventory/ordex_component.h"

namespace inventory {

class TOrdex_CPU : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return "TOrdex_CPU"; }
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override;
};

}  // namespace inventory
