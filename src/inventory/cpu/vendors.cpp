/*
 * Looks up processor makers in kVendorTable by member or identification text, the first match
 * winning.
 */
#include "inventory/cpu/vendors.h"

#include "core/text.h"

namespace inventory::cpu {

const VendorRow& VendorInfo(TCpuVendor vendor) {
    for (const auto& row : kVendorTable) {
        if (row.vendor == vendor) {
            return row;
        }
    }
    // cvNone has no row and ends here, so the cvUnknown row must stay first.
    return kVendorTable[0];
}

TCpuVendor VendorFromIdentification(std::string_view text, bool ignoreCase) {
    for (const auto& row : kVendorTable) {
        if (ignoreCase ? core::SameText(row.identification, text) : row.identification == text) {
            return row.vendor;
        }
    }
    return cvUnknown;
}

}  // namespace inventory::cpu
