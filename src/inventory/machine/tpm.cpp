/*
 * Fills the TPM fields in two stages of growing detail. The interface version comes from the
 * machine interface without a rights check; the remaining fields need an elevated administrator
 * and a row from WMI. Each refresh clears first, so a return between the stages leaves the
 * identity fields empty and not stale.
 */
#include "inventory/machine/tpm.h"

#include <charconv>

#include "core/text.h"

namespace inventory {
namespace {

bool ReadsTrue(const platform::WmiRow& row, std::string_view name) {
    return core::SameText(platform::WmiValue(row, name).value_or(""), "True");
}

}  // namespace

void TOrdex_TPM::Clear() {
    version_.clear();
    enabled_ = false;
    model_.clear();
    activated_ = false;
    interfaceVersion_.clear();
    manufacturer_.clear();
    manufacturerVersion_.clear();
    manufacturerId_ = 0;
}

void TOrdex_TPM::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    Clear();
    const auto* machine = Platform().machine;
    if (machine) {
        if (const auto version = machine->TpmVersion()) {
            // Only 1 and 2 are translated; any other number leaves the text empty.
            interfaceVersion_ = *version == 1 ? "1.2" : *version == 2 ? "2.0" : "";
        }
    }
    // The TPM's WMI class answers administrators only.
    if (!machine || !machine->IsElevatedAdministrator() || !Platform().wmi) {
        return;
    }
    const auto rows = Platform().wmi->QueryInstances("root\\CIMV2\\Security\\MicrosoftTpm", "Win32_Tpm");
    if (!rows || rows->empty()) {
        return;
    }
    const auto& row = rows->front();
    // "2.0, 0, 1.38": interface version, level, revision.
    const auto specVersion = core::Split(platform::WmiValue(row, "SpecVersion").value_or(""), ',');
    if (!specVersion.empty()) {
        // Replaces the version found above with WMI's own. For the sample text this gives "2.0",
        // and the third part below gives "1.38" once its leading space is trimmed.
        interfaceVersion_ = core::Trim(specVersion[0]);
    }
    if (specVersion.size() > 2) {
        version_ = core::Trim(specVersion[2]);
    }
    enabled_ = ReadsTrue(row, "IsEnabled_InitialValue");
    model_ = platform::WmiValue(row, "ManufacturerVersionInfo").value_or("");
    activated_ = ReadsTrue(row, "IsActivated_InitialValue");
    manufacturer_ = platform::WmiValue(row, "ManufacturerIdTxt").value_or("");
    manufacturerVersion_ = platform::WmiValue(row, "ManufacturerVersion").value_or("");
    const std::string id = platform::WmiValue(row, "ManufacturerId").value_or("");
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
    // The number must fill the whole text and fit 32 bits. "123" is accepted, while "123x", an
    // empty text or an overflowing number gives 0.
    manufacturerId_ = (error == std::errc() && end == id.data() + id.size()) ? number : 0;
    SetDataAvailable(true);
}

}  // namespace inventory
