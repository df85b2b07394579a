// The title and value labels of the System, CPU and RAM pages, as the designer placed them: bounds in
// 96-DPI pixels relative to the page, German texts (the language file replaces them).
#include "app/form_main.h"
#include "app/page_columns.h"

namespace app {
namespace {

constexpr int kRowHeight = 17;
constexpr int kLineHeight = 18;  // one line of a wrapping value label
constexpr int kHeadingHeight = 22;

}  // namespace

ui::TLabel* TFormMain::CreateInfoHeading(ui::TPanel* page, const char* name, const char* caption, int left,
                                         int top) {
    auto* heading = Create<ui::TLabel>();
    heading->SetName(name);
    heading->SetParent(page);
    heading->SetBounds(left, top, 440, kHeadingHeight);
    heading->SetCaption(caption);
    heading->SetFont(ui::TFontSpec{"Segoe UI", 16, true, ui::kAccentColor});
    return heading;
}

ui::TValueLabel* TFormMain::CreateInfoRow(ui::TPanel* page, const char* name, const char* title, int titleX,
                                          int valueX, int valueWidth, int top, int lines) {
    // A title that does not fit (a wide replacement font, a long translation) ends in "…" and shows
    // its whole text as hint, like a value; it copies nothing and takes no focus.
    auto* titleLabel = Create<ui::TValueLabel>();
    titleLabel->SetTabStop(false);
    titleLabel->SetCursor(ui::TCursor::Arrow);
    titleLabel->SetName(std::string(name) + "Title");
    titleLabel->SetParent(page);
    titleLabel->SetBounds(titleX, top, valueX - titleX - 6, kRowHeight);
    titleLabel->SetCaption(title);
    titleLabel->SetFont(ui::TFontSpec{"Segoe UI", 13, true, ui::kWhite});

    auto* value = Create<ui::TValueLabel>();
    value->SetName(name);
    value->SetParent(page);
    value->SetBounds(valueX, top, valueWidth, lines > 1 ? lines * kLineHeight : kRowHeight + 1);
    value->SetLines(lines);
    value->SetFont(ui::TFontSpec{"Segoe UI", 13, false, ui::kWhite});
    value->SetHint("In Zwischenablage kopieren");
    value->SetTitleLabel(titleLabel);
    value->OnClick = [this](ui::TControl& sender) { LabelCopyClick(sender); };
    return value;
}

void TFormMain::CreateInfoPageComponents() {
    // System page: operating system at left, rows 22 pixels apart from y 102 with a blank row before
    // the product ID, the last update and the last boot.
    auto osRow = [this](const char* name, const char* title, int row, int lines = 1) {
        return CreateInfoRow(RzPanelSystem, name, title, kLeftTitleX, kLeftValueX, kLeftValueWidth,
                             102 + 22 * row, lines);
    };
    CreateInfoHeading(RzPanelSystem, "LabelSystemHeadingOS", "Betriebssystem", kLeftTitleX, 64);
    LabelSystemOSName = osRow("LabelSystemOSName", "Bezeichnung", 0);
    LabelSystemOSVersion = osRow("LabelSystemOSVersion", "Versionsnummer", 1);
    LabelSystemOSUpdates = osRow("LabelSystemOSUpdates", "Versionsbezeichnung", 2);
    LabelSystemOSReleaseID = osRow("LabelSystemOSReleaseID", "Release-ID", 3);
    LabelSystemOSInstalled = osRow("LabelSystemOSInstalled", "Installationsdatum", 4);
    LabelSystemOSInstallType = osRow("LabelSystemOSInstallType", "Installationstyp", 5);
    LabelSystemOSID = osRow("LabelSystemOSID", "Produkt-ID", 7);
    LabelSystemOSKey = osRow("LabelSystemOSKey", "Produkt-Key", 8);
    LabelSystemOSUser = osRow("LabelSystemOSUser", "Registrierter Nutzer", 9);
    LabelSystemOSOrganization = osRow("LabelSystemOSOrganization", "Registrierte Firma", 10);
    LabelSystemOSLastUpdateInstall =
        osRow("LabelSystemOSLastUpdateInstall", "Letzte Update-Installation", 12);
    LabelSystemOSLastUpdateCheck = osRow("LabelSystemOSLastUpdateCheck", "Letzte Update-Prüfung", 13);
    LabelSystemOSBooted = osRow("LabelSystemOSBooted", "Letzter Bootvorgang", 15);

    // Computer, mainboard and graphics at right.
    auto rightRow = [this](ui::TPanel* page, const char* name, const char* title, int top, int lines = 1) {
        return CreateInfoRow(page, name, title, kRightTitleX, kRightValueX, kRightValueWidth, top, lines);
    };
    CreateInfoHeading(RzPanelSystem, "LabelSystemHeadingMachine", "Computer", kRightTitleX, 64);
    LabelSystemMachineName = rightRow(RzPanelSystem, "LabelSystemMachineName", "Bezeichnung", 102);
    LabelSystemMachineType = rightRow(RzPanelSystem, "LabelSystemMachineType", "Typ", 124);
    LabelSystemMachineModell = rightRow(RzPanelSystem, "LabelSystemMachineModell", "Modell", 146, 2);
    CreateInfoHeading(RzPanelSystem, "LabelSystemHeadingMainboard", "Mainboard", kRightTitleX, 194);
    LabelSystemMainboardName = rightRow(RzPanelSystem, "LabelSystemMainboardName", "Bezeichnung", 230);
    LabelSystemMainboardBIOS = rightRow(RzPanelSystem, "LabelSystemMainboardBIOS", "BIOS", 252);
    LabelSystemMainboardSecureBoot =
        rightRow(RzPanelSystem, "LabelSystemMainboardSecureBoot", "Secure Boot", 274);
    LabelSystemMainboardSMBIOS = rightRow(RzPanelSystem, "LabelSystemMainboardSMBIOS", "SMBIOS", 296);
    CreateInfoHeading(RzPanelSystem, "LabelSystemHeadingGraphics", "Grafikkarte(n)", kRightTitleX, 330);
    LabelSystemGraphicsModell = rightRow(RzPanelSystem, "LabelSystemGraphicsModell", "Modell", 366, 5);

    // CPU page: below the load chart, left of the per-processor bars.
    auto cpuRow = [this](const char* name, const char* title, int row, int lines = 1) {
        // Wider title column than the System page's: the instruction-set title is long.
        return CreateInfoRow(RzPanelCPU, name, title, kLeftTitleX, 236, 400, 290 + 22 * row, lines);
    };
    LabelCPUInfoName = cpuRow("LabelCPUInfoName", "Bezeichnung", 0);
    LabelCPUInfoVendor = cpuRow("LabelCPUInfoVendor", "Hersteller", 1);
    LabelCPUInfoFrequency = cpuRow("LabelCPUInfoFrequency", "Taktfrequenz", 2);
    LabelCPUInfoCores = cpuRow("LabelCPUInfoCores", "Kerne", 3);
    LabelCPUInfoThreads = cpuRow("LabelCPUInfoThreads", "Threads", 4);
    LabelCPUInfoCache = cpuRow("LabelCPUInfoCache", "Cache", 5);
    LabelCPUInfoFeatures = cpuRow("LabelCPUInfoFeatures", "Befehlssatz-Erweiterungen", 6, 4);

    // RAM page: physical memory at left, virtual memory at right, below the load chart.
    constexpr int kRamValueX = 150;
    constexpr int kRamValueWidth = kLeftValueX + kLeftValueWidth - kRamValueX;
    auto ramRow = [this](const char* name, const char* title, int top, int lines = 1) {
        return CreateInfoRow(RzPanelRAM, name, title, kLeftTitleX, kRamValueX, kRamValueWidth, top, lines);
    };
    CreateInfoHeading(RzPanelRAM, "LabelRAMHeadingPhysical", "Physischer Speicher", kLeftTitleX, 298);
    LabelRAMPhysicalCapacity = ramRow("LabelRAMPhysicalCapacity", "Kapazität", 334);
    LabelRAMPhysicalType = ramRow("LabelRAMPhysicalType", "Typ", 356);
    LabelRAMPhysicalModules = ramRow("LabelRAMPhysicalModules", "Module", 378, 4);
    CreateInfoHeading(RzPanelRAM, "LabelRAMHeadingVirtual", "Virtueller Speicher", kRightTitleX, 298);
    LabelRAMVirtualCapacity = rightRow(RzPanelRAM, "LabelRAMVirtualCapacity", "Kapazität", 334);
    LabelRAMVirtualPagefiles =
        rightRow(RzPanelRAM, "LabelRAMVirtualPagefiles", "Auslagerungsdatei(en)", 356, 4);
}

}  // namespace app
