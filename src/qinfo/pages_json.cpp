/*
 * Builds the main window's form over the given platform, lets it fill its three pages, and walks
 * its components to write the labels as JSON. The operating-system snapshot is initialised before
 * the form is constructed, and the pages are filled before any is written.
 */
#include "qinfo/pages_json.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/form_main.h"
#include "inventory/os/os_snapshot.h"
#include "ui/value_label.h"

namespace qinfo {

namespace {

struct Page {
    std::string_view key;
    std::string_view labelPrefix;  // the value labels of a page are named after it
};

constexpr Page kPages[] = {{"SystemPage", "LabelSystem"}, {"CPUPage", "LabelCPU"}, {"RAMPage", "LabelRAM"}};

}  // namespace

void WritePages(core::JsonWriter& json, const platform::Platform& platform) {
    inventory::InitOSSnapshot(platform);
    app::TFormMain form(platform, std::vector<std::string>{});
    form.FillSystemPage();
    form.FillCPUPage();
    form.FillRAMPage();
    for (const Page& page : kPages) {
        json.BeginObject(page.key);
        // Each page walks the whole component list again and picks its labels by name prefix: a
        // name starting with "LabelCPU" lands under "CPUPage".
        for (const core::TComponent* component : form.Components()) {
            const auto* label = dynamic_cast<const ui::TValueLabel*>(component);
            // Titles are value labels too, but take no focus.
            if (label == nullptr || !label->TabStop() || !label->Name().starts_with(page.labelPrefix)) {
                continue;
            }
            json.BeginObject(label->Name());
            json.String("title", label->AccessibleName());
            json.String("value", label->Caption());
            json.EndObject();
        }
        json.EndObject();
    }
}

}  // namespace qinfo
