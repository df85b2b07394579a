// The pages area of the console companion: the window's information pages, filled from a machine.
#include "qinfo/pages_json.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "inventory/os/os_snapshot.h"
#include "platform/capture/captured_machine.h"
#include "platform/fake/fake_platform.h"

namespace {

// Fill the machine before calling this, because the snapshot is computed from it here and the
// pages are written straight afterwards.
std::string PagesOf(platform::fake::FakePlatform& machine) {
    const platform::Platform p = machine.Get();
    // The snapshot is taken once per process: this machine's replaces whatever an earlier test took.
    inventory::ReplaceOSSnapshot(inventory::ComputeOSSnapshot(p));
    core::JsonWriter json;
    // WritePages adds named members such as "SystemPage", which need an enclosing object, so it is
    // opened and closed here.
    json.BeginObject();
    qinfo::WritePages(json, p);
    json.EndObject();
    // One line without the writer's indentation, so that the expectations read as one object each.
    std::string compact;
    const std::string text = json.Text();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // JSON escapes line breaks inside strings, so a raw newline can only be layout between
        // members.
        if (text[i] == '\n') {
            // Stops on the last space of the indentation; the for loop's own step then moves past
            // it.
            while (i + 1 < text.size() && text[i + 1] == ' ') {
                ++i;
            }
        } else if (!(text[i] == ' ' && i > 0 && text[i - 1] == ':' && i > 1 && text[i - 2] == '"')) {
            // Only a space right after a quote and colon is dropped: "title": "Modell" becomes
            // "title":"Modell", while the spaces in "Windows 11 Pro x64" stay.
            compact += text[i];
        }
    }
    return compact;
}

TEST(PagesJson, EveryValueOfTheThreePagesWithItsTitleFromTheCapturedMachine) {
    platform::fake::FakePlatform machine;
    const auto folder = std::filesystem::path(QUILLON_TEST_DATA) / "machines" / "win11-pro";
    ASSERT_TRUE(platform::capture::LoadCapturedMachine(machine, folder.string()));
    const std::string text = PagesOf(machine);
    // A fragment that starts with a page name also fixes which label comes first on that page. An
    // empty value still has to appear with its title.
    for (const char* expected : {
             R"("SystemPage":{"LabelSystemOSName":{"title":"Bezeichnung","value":"Windows 11 Pro x64"})",
             R"("LabelSystemOSOrganization":{"title":"Registrierte Firma","value":"Muster \"Test\" GmbH"})",
             R"("LabelSystemGraphicsModell":{"title":"Modell","value":""})",
             R"("CPUPage":{"LabelCPUInfoName":{"title":"Bezeichnung","value":""})",
             R"("LabelCPUInfoThreads":{"title":"Threads","value":"8"})",
             R"("RAMPage":{"LabelRAMPhysicalCapacity":)",
         }) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin " << text;
    }
}

TEST(PagesJson, ValuesKeepTheirLineBreaks) {
    platform::fake::FakePlatform machine;
    machine.registry.CreateKey(platform::RegRoot::LocalMachine,
                               "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management");
    machine.registry.WriteValue(platform::RegRoot::LocalMachine,
                                "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management",
                                "PagingFiles",
                                platform::MakeMultiString({"C:\\pagefile.sys 0 0", "D:\\p 1 2"}));
    // In this raw string \r\n are four literal characters, the JSON escapes, so PagesOf leaves
    // them alone. Each entry ends with a break, the last one too.
    EXPECT_NE(PagesOf(machine).find(R"("value":"C:\\pagefile.sys 0 0\r\nD:\\p 1 2\r\n")"), std::string::npos);
}

}  // namespace
