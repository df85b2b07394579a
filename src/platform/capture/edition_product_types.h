#pragma once
// Registry EditionID -> the product type number GetProductInfo answers for that edition (the published
// PRODUCT_* values). Used to answer the product-information call for a machine captured as registry
// exports only.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/text.h"

namespace platform::capture {

struct EditionProductType {
    std::string_view editionId;
    std::uint32_t productType;
};

inline constexpr std::array<EditionProductType, 20> kEditionProductTypes{{
    {"Professional", 48},
    {"ProfessionalN", 49},
    {"Core", 101},
    {"CoreN", 98},
    {"CoreSingleLanguage", 100},
    {"CoreCountrySpecific", 99},
    {"Enterprise", 4},
    {"EnterpriseN", 27},
    {"Education", 121},
    {"EducationN", 122},
    {"ProfessionalWorkstation", 161},
    {"ProfessionalWorkstationN", 162},
    {"EnterpriseS", 125},
    {"EnterpriseSN", 126},
    {"IoTEnterprise", 188},
    {"IoTEnterpriseS", 191},
    {"ServerStandard", 7},
    {"ServerDatacenter", 8},
    {"ServerStandardEval", 79},
    {"ServerDatacenterEval", 80},
}};

// nullopt for an edition not in the table.
inline std::optional<std::uint32_t> ProductTypeOfEdition(std::string_view editionId) {
    for (const auto& e : kEditionProductTypes) {
        if (core::SameText(e.editionId, editionId)) {
            return e.productType;
        }
    }
    return std::nullopt;
}

}  // namespace platform::capture
