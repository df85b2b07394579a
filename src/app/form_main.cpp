#include "app/form_main.h"

#include <functional>
#include <optional>

#include "app/device_argument.h"
#include "core/log.h"
#include "core/log_step.h"
#include "platform/registry.h"

namespace app {

TFormMain::TFormMain(const platform::Platform& platform, std::vector<std::string> arguments)
    : TForm(nullptr),
      SensorLibrary(*platform.modules),
      platform_(platform),
      arguments_(std::move(arguments)) {
    SysProcMonFactory = CreateSysProcMonThread;
    PerfMonFactory = CreatePerfMonThread;
    using core::log::TTimedStep;
    std::optional<TTimedStep> timed(std::in_place, "Start-up", "components");
    CreateComponents();
    timed.emplace("Start-up", "inventory components");
    CreateInventoryComponents();
    timed.emplace("Start-up", "other components");
    CreateInfoPageComponents();
    CreateUpdateComponents();
    CreateMonitorComponents();
    CreateChartComponents();
    CreateDrivesPageComponents();
    timed.emplace("Start-up", "language components");
    CreateLanguageComponents();
}

TFormMain::~TFormMain() {
    // The repair worker only talks to the scheduler; it ends on its own and is waited for.
    WaitForMonitoringRepair();
    // A sampler still here (no FormDestroy, or its stop failed) is let go without waiting: the
    // window must close on time and the worker ends at its next check.
    for (std::unique_ptr<ISampler>* slot : {&FSysProcMon, &FGPUPerfMon}) {
        if (*slot) {
            try {
                (*slot)->SetOnInterval(nullptr);
                (*slot)->Terminate();
                if (!(*slot)->WaitFor(0)) {
                    (*slot)->Detach();
                }
            } catch (...) {
                core::log::Swallowed("Main window: letting a sampler go while the window is destroyed");
            }
            slot->reset();
        }
    }
}

std::array<ui::TBmpButton*, 5> TFormMain::PageButtons() const {
    return {RzBmpButtonSystem, RzBmpButtonDrives, RzBmpButtonCPU, RzBmpButtonRAM, RzBmpButtonGPU};
}

std::array<ui::TPanel*, 7> TFormMain::PagePanels() const {
    return {RzPanelSystem, RzPanelCPU,     RzPanelRAM,         RzPanelDrives,
            RzPanelGPU,    RzPanelMonitor, RzPanelNotification};
}

const std::string& TFormMain::Message(TMessage id) const {
    static const std::string kNone;
    const int n = static_cast<int>(id);
    return n >= 1 && n <= kMessageCount ? LangStrings[static_cast<std::size_t>(n)] : kNone;
}

void TFormMain::FormCreate() {
    using core::log::TTimedStep;
    const TTimedStep whole("Start-up", "FormCreate");
    EnableFirmwarePrivilege();
    // The crash reporter writes below the data folder; it creates its own folder when it writes,
    // so a crash before the folder below is made still finds a place.
    AppDataDir = BuildAppDataDir();
    {
        const TTimedStep timed("Start-up", "crash reporter and window shape");
        ConfigureCrashReporter();
        // The host falls back to a rounded window region where the window manager cannot do it.
        RoundWindowCorners();
    }
    // Samplers tick every half second; no graphics adapter is chosen until the GPU page is filled.
    MonInterval = 500;
    CurrentDisplayAdapter = -1;
    // A folder that cannot be created is not an error here; writers report their own failures.
    if (!AppDataDir.empty() && platform_.files != nullptr) {
        platform_.files->CreateDirectories(AppDataDir);
    }
    ApplyDpiSizes();
    {
        const TTimedStep timed("Start-up", "language");
        SetLanguage(ChooseStartLanguage());
    }
    {
        const TTimedStep timed("Start-up", "charts");
        PrepareCharts();
    }
    {
        const TTimedStep timed("Start-up", "System page");
        FillSystemPage();
    }
    DeviceSerial = FindDeviceArgument(arguments_);
    if (!DeviceSerial.empty()) {
        // The scheduled check runs without the window; it shows it only for its notification.
        SetVisible(false);
        RunScheduledCheck(DeviceSerial);
        return;
    }
    // Interactive start: the window offers the report, checks its monitoring tasks and looks for an
    // update. The last two wait until the window has shown (a queued call runs once the start-up
    // has returned to the message loop): the scheduler and the network can take long to answer.
    LabelReport->Show();
    const auto afterShown = [this](const std::function<void()>& call) {
        if (platform_.dispatcher == nullptr || !platform_.dispatcher->Post(call)) {
            call();
        }
    };
    afterShown([this] { RepairMonitoringTasks(); });
    afterShown([this] {
        const TTimedStep timed("Start-up", "update check");
        if (platform_.system != nullptr && platform_.system->IsInternetConnected()) {
            try {
                StartUpdateCheck();
            } catch (...) {
                // The update check is a convenience; the window works regardless.
                core::log::Swallowed("Start-up: starting the update check");
            }
        }
    });
}

void TFormMain::FormClose() {
    StopSampler(FSysProcMon);
    StopSampler(FGPUPerfMon);
}

void TFormMain::FormDestroy() {
    StopSampler(FSysProcMon);
    StopSampler(FGPUPerfMon);
    WaitForMonitoringRepair();
    CPUData.clear();
    CPUTemperatureData.clear();
    RAMData.clear();
    GPUData.clear();
    try {
        CloseSensorLibrary();
    } catch (...) {
        // The window is going away; a library that cannot be closed is left to the process end.
        core::log::Swallowed("Main window: closing the sensor library at destruction");
    }
}

void TFormMain::FormAfterMonitorDpiChanged(int /*oldDpi*/, int /*newDpi*/) {
    ApplyDpiSizes();
}

void TFormMain::ApplyDpiSizes() {
    // Both are device sizes that the automatic scaling of the controls does not cover.
    for (ui::TBmpButton* button : PageButtons()) {
        button->SetMargin(Scale(kPageButtonMargin));
    }
    AdvMetroHintMain->SetFontHeight(Scale(kHintFontHeight));
}

std::string TFormMain::ChooseStartLanguage() {
    if (platform_.registry != nullptr) {
        platform_.registry->CreateKey(platform::RegRoot::CurrentUser, kProgramKey);
        if (auto stored = platform::ReadString(*platform_.registry, platform::RegRoot::CurrentUser,
                                               kProgramKey, "Language")) {
            return *stored;
        }
    }
    constexpr std::uint16_t kLangGerman = 0x07;
    const std::uint16_t langId = platform_.os != nullptr ? platform_.os->SystemDefaultLangId() : 0;
    return (langId & 0x3FF) == kLangGerman ? "de" : "en";
}

void TFormMain::EnableFirmwarePrivilege() {
    if (firmwarePrivilegeAsked_ || platform_.system == nullptr) {
        return;
    }
    firmwarePrivilegeAsked_ = true;
    if (!platform_.system->EnableFirmwarePrivilege()) {
        core::log::Debug("Start-up", "the firmware privilege is not held; Secure Boot may read as unknown");
    }
}

std::string TFormMain::BuildAppDataDir() const {
    if (platform_.files == nullptr) {
        return {};
    }
    auto base = platform_.files->SpecialFolder(kCsidlAppData);
    // Without the shell folder there is no sensible place: a bare "\Brevant Software\..." would land
    // in the root of the current drive.
    if (!base || base->empty()) {
        return {};
    }
    while (!base->empty() && (base->back() == '\\' || base->back() == '/')) {
        base->pop_back();
    }
    return *base + "\\Brevant Software\\Quillon\\";
}

void TFormMain::ProcessMessages() {
    if (platform_.dispatcher != nullptr) {
        platform_.dispatcher->ProcessPendingMessages();
    } else {
        ProcessPendingMessages();
    }
}

void TFormMain::ImageMainMouseDown(ui::TControl& /*sender*/, ui::TMouseButton button, int /*x*/, int /*y*/) {
    if (button == ui::TMouseButton::Left) {
        StartWindowDrag();
    }
}

void TFormMain::RzBmpButtonMinimizeClick(ui::TControl& /*sender*/) {
    Minimize();
}

void TFormMain::RzBmpButtonCloseClick(ui::TControl& /*sender*/) {
    Terminate();
}

void TFormMain::LabelLanguageMouseEnter(ui::TControl& sender) {
    sender.SetFontColor(ui::kAccentColor);
}

void TFormMain::LabelLanguageMouseLeave(ui::TControl& sender) {
    sender.SetFontColor(ui::kWhite);
}

void TFormMain::LabelReportMouseEnter(ui::TControl& sender) {
    sender.SetFontColor(ui::kWhite);
}

void TFormMain::LabelReportMouseLeave(ui::TControl& sender) {
    sender.SetFontColor(ui::kAccentColor);
}

void TFormMain::LabelCopyClick(ui::TControl& sender) {
    ui::CopyCaptionToClipboard(sender);
}

}  // namespace app
