#pragma once
// The main window: a borderless 960 x 720 form with five pages, title-bar buttons and the start-up
// sequence. Each part of the window's behaviour that grows separately lives in its own file
// (form_main_*.cpp); this class is their common home.
#include <array>
#include <chrono>
#include <thread>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/drive_figures.h"
#include "app/messages.h"
#include "app/monitoring_tasks.h"
#include "app/page_texts.h"
#include "app/sampler.h"
#include "crash/crash_reporter.h"
#include "i18n/ini_file_portable.h"
#include "i18n/lang_res.h"
#include "inventory/disk.h"
#include "inventory/storage.h"
#include "sensors/disk_health.h"
#include "inventory/system_info.h"
#include "platform/platform.h"
#include "report/report_model.h"
#include "sensors/bridge_monitor.h"
#include "sensors/disk_health.h"
#include "sensors/gpu_instance_name.h"
#include "ui/area_chart.h"
#include "ui/bar_chart.h"
#include "ui/bmp_button.h"
#include "ui/capacity_bar.h"
#include "ui/thermometer.h"
#include "ui/combo_box.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/hint_window.h"
#include "ui/image.h"
#include "ui/img_button.h"
#include "ui/label.h"
#include "ui/marquee.h"
#include "ui/panel.h"
#include "ui/smooth_popup.h"
#include "ui/task_dialog.h"
#include "ui/value_label.h"
#include "update/update_info.h"

namespace app {

// Per-user settings key below HKEY_CURRENT_USER.
inline constexpr std::string_view kProgramKey = "Software\\Brevant\\Quillon";
inline constexpr int kCsidlAppData = 26;
inline constexpr int kPageButtonMargin = 58;  // design pixels
inline constexpr int kHintFontHeight = 13;    // design pixels
inline constexpr unsigned kSamplerStopTimeoutMs = 1000;
inline constexpr unsigned kSamplerStopSliceMs = 25;
inline constexpr char kMainThreadText[] = "Quillon Main Thread";

using update::TUpdateInfo;

class TFormMain;

// Default sampler factories (form_main_samplers.cpp): nullptr until the samplers exist.
std::unique_ptr<ISampler> CreateSysProcMonThread(TFormMain& form);
std::unique_ptr<ISampler> CreatePerfMonThread(TFormMain& form);

// What the GPU page shows of one graphics adapter (from the display collector).
struct TGPUPageAdapter {
    std::string Name;
    std::string Manufacturer;
    std::int64_t Memory = 0;
    std::string Location;
    std::string BIOS;
    std::string DriverVersion;
    std::string Service;
    std::string WDDMVersion;
    std::vector<std::string> Nodes;
    sensors::TLUID LUID;
};

class TFormMain : public ui::TForm {
  public:
    // Creates a sampler configured and suspended; nullptr when none can be made.
    using TSamplerFactory = std::function<std::unique_ptr<ISampler>(TFormMain& form)>;

    // Builds the window's components (hidden pages, buttons, labels); FormCreate runs the start-up.
    TFormMain(const platform::Platform& platform, std::vector<std::string> arguments);
    ~TFormMain() override;

    std::string ClassName() const override { return "TFormMain"; }

    // ---- window events
    void FormCreate();
    // Starts gathering what the System page shows on a worker thread, so the window can be built
    // meanwhile; FormCreate fills the page once that is done. Optional: without it FormCreate
    // gathers the same itself. The rest of those areas waits for GatherSystemPageDetails (call it
    // once the window is shown) or for the next refresh.
    void BeginSystemPage();          // form_main_pages.cpp
    void GatherSystemPageDetails();  // form_main_pages.cpp
    void FormClose();
    void FormDestroy();
    void FormAfterMonitorDpiChanged(int oldDpi, int newDpi);

    // ---- navigation
    // Brings one page panel to front and hides the other pages (the wait panel only when it is not
    // the one shown), then processes pending messages once.
    void ShowPage(ui::TPanel* panel);
    // One click handler for the five page buttons.
    void RzBmpButtonSystemClick(ui::TControl& sender);
    // Creates the load sampler on first use, then resumes it.
    void StartLoadSampler();
    // Bounded stop: handler removed, suspended, terminate requested, at most 1000 ms of waiting,
    // else detached; then freed and the field cleared. An error in one step skips the rest.
    void StopSampler(std::unique_ptr<ISampler>& thread);

    // ---- small handlers
    void ImageMainMouseDown(ui::TControl& sender, ui::TMouseButton button, int x, int y);
    void RzBmpButtonMinimizeClick(ui::TControl& sender);
    void RzBmpButtonCloseClick(ui::TControl& sender);
    void LabelLanguageMouseEnter(ui::TControl& sender);
    void LabelLanguageMouseLeave(ui::TControl& sender);
    void LabelReportMouseEnter(ui::TControl& sender);
    void LabelReportMouseLeave(ui::TControl& sender);
    // Shared by all value labels: the caption goes to the clipboard.
    void LabelCopyClick(ui::TControl& sender);

    // ---- start-up pieces
    // Language code to apply at start: the stored "Language" value, else "de" on a German system,
    // else "en". Creates the program's registry key when it is missing.
    std::string ChooseStartLanguage();
    // Roaming application data + "\Brevant Software\Quillon\"; empty when the shell folder is unknown.
    std::string BuildAppDataDir() const;
    // Runs pending window messages and queued main-thread calls once.
    void ProcessMessages();

    // ---- filled by other parts of the window (each in its own file)
    virtual void SetLanguage(const std::string& code);      // form_main_language.cpp
    virtual void LabelLanguageClick(ui::TControl& sender);  // form_main_language.cpp
    // Language menu (form_main_language.cpp): one item per "*.ini" of the program folder, captioned
    // with the first two letters in upper case; a click applies the caption without "&".
    std::vector<std::string> PopupMenuLanguagesPopup();
    void PopupMenuLanguagesClick(const std::string& caption);
    // Dialog texts handed to the crash reporter (CrashReportTitle to CrashReportSent) by SetLanguage.
    std::array<std::string, kCrashReportTextCount> CrashReporterTexts;
    void SetCrashReporterTexts(const std::array<std::string, kCrashReportTextCount>& texts);
    virtual void PrepareCharts();             // form_main_charts.cpp
    virtual void SysProcMonThreadInterval();  // form_main_charts.cpp
    virtual void SetCPUChartsTimeRange();     // form_main_charts.cpp: bottom axes of the CPU charts
    virtual void SetRAMChartTimeRange();      // form_main_charts.cpp: bottom axis of the RAM chart
    virtual void PerfMonThreadInterval();     // form_main_charts.cpp
    virtual void FillSystemPage();            // form_main_pages.cpp
    virtual void FillCPUPage();               // form_main_pages.cpp
    virtual void FillRAMPage();               // form_main_pages.cpp
    virtual void FillDrivesList();            // form_main_pages.cpp
    virtual void FillGPUList();               // form_main_pages.cpp
    virtual void RepairMonitoringTasks();     // form_main_monitoring.cpp
    // Returns once a task repair started by RepairMonitoringTasks has finished.
    void WaitForMonitoringRepair();
    virtual void RunScheduledCheck(const std::string& serial);  // form_main_monitoring.cpp
    // Drive monitoring (form_main_monitoring.cpp, panel in form_main_monitor_components.cpp).
    void AdvSmoothButtonDrivesMonitoringCreateClick(ui::TControl& sender);
    void AdvSmoothButtonDrivesMonitoringDeleteClick(ui::TControl& sender);
    void AdvSmoothButtonMonitorStartClick(ui::TControl& sender);
    void AdvSmoothButtonMonitorCancelClick(ui::TControl& sender);
    void ElComboBoxMonitorNotificationChange(ui::TControl& sender);
    void ElEditMonitorValueKeyPress(ui::TControl& sender, std::string& key);
    void ElEditMonitorValueChange(ui::TControl& sender);
    void ElEditMonitorValueExit(ui::TControl& sender);
    // The drive the Drives page shows: model, device-type text and serial number of its labels.
    struct TShownDrive {
        std::string Model, Type, Serial;
    };
    virtual TShownDrive ShownDrive() const;
    // Found, power-on hours (0 unknown) and used percentage (-1 unknown) of a drive by serial number.
    struct TDriveHealth {
        bool Found = false;
        std::int64_t Hours = 0;
        int Used = -1;
    };
    virtual TDriveHealth GetDriveHealthBySerial(const std::string& serial);
    bool SendNotificationMail(const std::string& serial, const std::string& device, const std::string& mail,
                              bool lifetime, const std::string& value);
    void HTTPGetNotificationDoneString(const std::string& body);
    std::unique_ptr<platform::IHttpTransfer> HTTPGetNotification;
    ui::TLabel *LabelMonitorDeviceName = nullptr, *LabelMonitorDeviceType = nullptr,
               *LabelMonitorDeviceSerial = nullptr, *LabelMonitorMailTitle = nullptr,
               *LabelMonitorInfo = nullptr;
    ui::TComboBox *ElComboBoxMonitorData = nullptr, *ElComboBoxMonitorInterval = nullptr,
                  *ElComboBoxMonitorNotification = nullptr;
    ui::TEdit *ElEditMonitorValue = nullptr, *ElEditMonitorMail = nullptr;
    ui::TBmpButton *AdvSmoothButtonMonitorCancel = nullptr, *AdvSmoothButtonMonitorStart = nullptr;
    ui::TValueLabel *LabelNotificationDeviceName = nullptr, *LabelNotificationDeviceType = nullptr,
                    *LabelNotificationDeviceSerial = nullptr, *LabelNotificationDataHours = nullptr,
                    *LabelNotificationDataPercentage = nullptr;
    ui::TLabel *LabelNotificationArrowHours = nullptr, *LabelNotificationArrowPercentage = nullptr,
               *LabelNotificationReachedHours = nullptr, *LabelNotificationReachedPercentage = nullptr,
               *LabelNotificationRemoved = nullptr;
    ui::TLabel* LabelMonitorRemoveFailed = nullptr;  // hidden: instruction of the removal error dialog
    const ui::TControl *LabelNotificationDataHoursTitle = nullptr,
                       *LabelNotificationDataPercentageTitle = nullptr;
    // Waits a slice of the notification request's wait; tests replace it.
    std::function<void(unsigned ms)> SleepSlice = [](unsigned ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    virtual void StartUpdateCheck();  // form_main_update.cpp
    // ---- update check and download (form_main_update.cpp)
    // The update information arrived: parse, compare, offer the update in the popup.
    void HTTPGetResult(const std::string& text);
    void RzBmpButtonUpdateCancelClick(ui::TControl& sender);
    // Shows the marquee, removes an old installer file and starts the installer download.
    void RzBmpButtonUpdateDownloadClick(ui::TControl& sender);
    // The installer download ended: verified installers start, everything else is reported.
    void HTTPGetUpdateDoneFile(const std::string& fileName, std::uint64_t fileSize);
    void HTTPGetUpdateError(const std::string& error);
    // Opens the update popup above the version label with both versions in its text.
    void ShowUpdatePopup();
    // Key hash of the publisher whose installers are accepted (the built-in pin; tests set theirs).
    std::string PublisherKeySha256;
    virtual void LabelReportClick(ui::TControl& sender);  // form_main_report.cpp
    virtual void ConfigureCrashReporter();                // form_main_crash_reporter.cpp
    virtual void CloseSensorLibrary();                    // form_main_sensors.cpp
    // ---- HTML report (form_main_report.cpp, form_main_report_model.cpp)
    // Everything the report shows, from the pages (refreshed first), chart series and collectors.
    virtual report::TReportModel BuildReportModel(core::DateTime now);
    // Caption of a component of the window; without one, the language file's [Report] entry of that
    // name; without that, the built-in text.
    std::string ReportCaption(std::string_view name, std::string_view builtIn) const;
    // The maker's web site for the report's footer: the settings' "WebSiteDE" / "WebSite" values, else
    // the built-in addresses.
    std::string ReportWebSite(bool german) const;
    // TRIM state of a drive for the report; not active unless a TRIM query answers otherwise.
    virtual bool ReportDriveTrimActive(const inventory::TDeviceInfo& drive);
    // The disk-health library's figures of one physical drive; nullopt when it cannot answer.
    virtual std::optional<sensors::DiskHealth> QueryReportDiskHealth(std::int32_t driveNumber);
    // The crash reporter of this process (set by the entry point; none in tests unless they set one).
    crash::ICrashReporter* CrashReporter = nullptr;
    // Factory of the processor-load sampler (form_main_samplers.cpp); tests replace it.
    TSamplerFactory SysProcMonFactory;
    // Factory of the GPU counter sampler, used by the GPU page (form_main_samplers.cpp).
    TSamplerFactory PerfMonFactory;

    // ---- state of the window
    std::deque<std::int32_t> CPUData, CPUTemperatureData, RAMData, GPUData;
    TUpdateInfo UpdInfo;
    bool NoHTTPErr = false;
    std::array<std::string, kMessageCount + 1> LangStrings;  // messages 1..75; entry 0 is unused
    // The message of the current language; empty for an id outside 1..75.
    const std::string& Message(TMessage id) const;
    std::int32_t MonInterval = 0;
    std::int32_t CurrentDisplayAdapter = -1;
    double GPUCoreMax = 0;
    double GPUHotspotMax = 0;
    std::uint64_t HTTPCheckStarted = 0;
    std::string HTTPResult;  // 8-bit body of the last HTTP request
    std::string AppDataDir;  // always with a trailing backslash
    std::vector<std::int32_t> ProcsMaxValues, ProcsTemperatureMaxValues;
    // Serial number of the drive to check when started with DEVICE=; empty for an interactive start.
    std::string DeviceSerial;
    // Points of a one-minute chart: 60000 / MonInterval (0 before FormCreate set the interval).
    int ChartPointCount() const { return MonInterval > 0 ? 60000 / MonInterval : 0; }

    ISampler* SysProcMon() const { return FSysProcMon.get(); }
    ISampler* GPUPerfMon() const { return FGPUPerfMon.get(); }
    const platform::Platform& Platform() const { return platform_; }
    const std::vector<std::string>& Arguments() const { return arguments_; }

    // ---- components (named as on the window)
    // Inventory components, created by CreateInventoryComponents (form_main_inventory.cpp).
    inventory::TOrdex_SystemInfo* Ordex_SystemInfo = nullptr;
    inventory::TOrdex_Storage* Ordex_Storage = nullptr;
    inventory::TOrdex_Disk* Ordex_Disk = nullptr;
    // The sensor library: loaded on first need, closed and unloaded when the window goes away.
    sensors::BridgeMonitor SensorLibrary;
    // Translation components; created by CreateLanguageComponents (form_main_language.cpp).
    i18n::TsmlFormLangRes* smlFormLangResMain = nullptr;
    i18n::TsmlMsgLangRes* smlMsgLangRes = nullptr;

    ui::TImage* ImageMain = nullptr;
    ui::TImage* VirtualImageLogo = nullptr;
    ui::TLabel* LabelLanguage = nullptr;
    ui::TImgButton* RzBmpButtonMinimize = nullptr;
    ui::TImgButton* RzBmpButtonClose = nullptr;
    ui::TBmpButton* RzBmpButtonSystem = nullptr;
    ui::TBmpButton* RzBmpButtonDrives = nullptr;
    ui::TBmpButton* RzBmpButtonCPU = nullptr;
    ui::TBmpButton* RzBmpButtonRAM = nullptr;
    ui::TBmpButton* RzBmpButtonGPU = nullptr;
    ui::TPanel* RzPanelSystem = nullptr;
    ui::TPanel* RzPanelDrives = nullptr;
    ui::TPanel* RzPanelCPU = nullptr;
    ui::TPanel* RzPanelRAM = nullptr;
    ui::TPanel* RzPanelGPU = nullptr;
    ui::TPanel* RzPanelWait = nullptr;
    ui::TPanel* RzPanelMonitor = nullptr;
    ui::TPanel* RzPanelNotification = nullptr;
    ui::TComboBox* ElComboBoxCPUMain = nullptr;
    ui::TComboBox* ElComboBoxCPUSide = nullptr;
    ui::TComboBox* ElComboBoxDrivesSelected = nullptr;
    ui::TComboBox* ElComboBoxGPUSelected = nullptr;
    ui::TLabel* LabelVersion = nullptr;
    ui::TLabel* LabelReport = nullptr;
    ui::TTaskDialog* AdvMetroTaskDialogError = nullptr;
    ui::TTaskDialog* AdvMetroTaskDialogOKCancel = nullptr;
    ui::THintWindow* AdvMetroHintMain = nullptr;
    ui::TSmoothPopup* AdvSmoothPopupUpdate = nullptr;
    ui::TPanel* RzPanelUpdate = nullptr;
    ui::TLabel* RzLabelUpdateInfo = nullptr;
    ui::TBmpButton* RzBmpButtonUpdateCancel = nullptr;
    ui::TBmpButton* RzBmpButtonUpdateDownload = nullptr;
    ui::TMarquee* AdvSmoothWin8MarqueeUpdate = nullptr;
    // Value labels of the information pages (form_main_info_components.cpp); each has a bold title
    // label named after it with "Title" appended.
    ui::TValueLabel *LabelSystemOSName = nullptr, *LabelSystemOSVersion = nullptr,
                    *LabelSystemOSUpdates = nullptr, *LabelSystemOSReleaseID = nullptr,
                    *LabelSystemOSInstalled = nullptr, *LabelSystemOSInstallType = nullptr,
                    *LabelSystemOSID = nullptr, *LabelSystemOSKey = nullptr, *LabelSystemOSUser = nullptr,
                    *LabelSystemOSOrganization = nullptr, *LabelSystemOSLastUpdateInstall = nullptr,
                    *LabelSystemOSLastUpdateCheck = nullptr, *LabelSystemOSBooted = nullptr;
    ui::TValueLabel *LabelSystemMachineName = nullptr, *LabelSystemMachineType = nullptr,
                    *LabelSystemMachineModell = nullptr;
    ui::TValueLabel *LabelSystemMainboardName = nullptr, *LabelSystemMainboardBIOS = nullptr,
                    *LabelSystemMainboardSecureBoot = nullptr, *LabelSystemMainboardSMBIOS = nullptr;
    ui::TValueLabel* LabelSystemGraphicsModell = nullptr;
    ui::TValueLabel *LabelCPUInfoName = nullptr, *LabelCPUInfoVendor = nullptr,
                    *LabelCPUInfoFrequency = nullptr, *LabelCPUInfoCores = nullptr,
                    *LabelCPUInfoThreads = nullptr, *LabelCPUInfoCache = nullptr,
                    *LabelCPUInfoFeatures = nullptr;
    ui::TValueLabel *LabelRAMPhysicalCapacity = nullptr, *LabelRAMPhysicalType = nullptr,
                    *LabelRAMPhysicalModules = nullptr, *LabelRAMVirtualCapacity = nullptr,
                    *LabelRAMVirtualPagefiles = nullptr;
    // Working list of the page files while the RAM page is filled.
    std::vector<std::string> PageFiles;
    // The registry type of a value (1 string, 7 multi-string, ...); 0 when the key or value cannot be read.
    int GetRegistryValueType(platform::RegRoot root, std::string_view keyPath,
                             std::string_view valueName) const;
    // The two transfers of the update check: update information, installer (absent when idle).
    std::unique_ptr<platform::IHttpTransfer> HTTPGet;
    std::unique_ptr<platform::IHttpTransfer> HTTPGetUpdate;

    // ---- live charts and sensor readings (form_main_charts.cpp, form_main_chart_components.cpp,
    // form_main_cpu_views.cpp, form_main_gpu.cpp)
    // Each sets its current-value panel, appends Round(value * 1000) to its history (at most
    // ChartPointCount entries) and rebuilds its area series; `repaint` redraws that chart at once.
    void AddCPUUsageValue(double value, bool repaint);
    void AddCPUTemperatureValue(double value, bool repaint);
    void AddRAMUsageValue(double value, bool repaint);
    void AddGPUUsageValue(double value, bool repaint);
    void ElComboBoxCPUMainChange(ui::TControl& sender);
    void ElComboBoxCPUSideChange(ui::TControl& sender);
    void ElComboBoxGPUSelectedChange(ui::TControl& sender);
    // The adapters of the display collector as the GPU page shows them (form_main_gpu_adapters.cpp).
    virtual std::vector<TGPUPageAdapter> DisplayAdapters();
    // The adapters listed in ElComboBoxGPUSelected, taken when the list was filled.
    std::vector<TGPUPageAdapter> GPUAdapters;
    // "#,##0.###" with the user's separators, then the suffix (axis labels).
    std::string FormatAxisValue(double value, std::string_view suffix) const;
    // Fixed decimals with the user's separators, then the suffix (current-value panels).
    std::string FormatPanelValue(double value, int decimals, std::string_view suffix) const;
    ui::TAreaChart* ChartCPU = nullptr;
    ui::TAreaChart* ChartCPUTemperature = nullptr;
    ui::TAreaChart* ChartRAM = nullptr;
    ui::TAreaChart* ChartGPU = nullptr;
    ui::TBarChart* ChartCPUProcs = nullptr;
    ui::TBarChart* ChartCPUProcsTemperature = nullptr;
    ui::TBarChart* ChartGPUTemperature = nullptr;
    ui::TPanel* RzPanelCPUUsageCurrent = nullptr;
    ui::TPanel* RzPanelCPUTemperatureCurrent = nullptr;
    ui::TPanel* RzPanelRAMUsageCurrent = nullptr;
    ui::TPanel* RzPanelGPUUsageCurrent = nullptr;
    ui::TLabel* LabelGPUChartLoad = nullptr;
    ui::TLabel* LabelGPUChartTemperature = nullptr;
    ui::TLabel* LabelGPUInfoModel = nullptr;
    ui::TLabel* LabelGPUInfoVendor = nullptr;
    ui::TLabel* LabelGPUInfoVRAM = nullptr;
    ui::TLabel* LabelGPUInfoLocation = nullptr;
    ui::TLabel* LabelGPUInfoVBIOS = nullptr;
    ui::TLabel* LabelGPUInfoDriver = nullptr;
    ui::TLabel* LabelGPUInfoService = nullptr;
    ui::TLabel* LabelGPUInfoWDDM = nullptr;
    ui::TLabel* LabelGPUInfoFunctions = nullptr;

    // ---- Drives page (form_main_drives.cpp, form_main_drives_components.cpp)
    void ElComboBoxDrivesSelectedChange(ui::TControl& sender);
    // True when the system reports delete notifications (TRIM) switched on; system-wide.
    bool IsTrimEnabled();
    // Why the last TRIM query gave no answer; empty when it answered.
    std::string TrimQueryFailure;
    // The storage collector's records as the Drives page reads them (tests bring their own).
    virtual void RefreshDriveRecords();
    virtual int DrivePhysicalCount() const;
    virtual inventory::TDeviceInfo DrivePhysInfo(int index) const;
    virtual int DriveLogicalCount() const;
    virtual inventory::TDeviceInfo DriveLogInfo(int index) const;
    // Free bytes of a drive letter through Ordex_Disk (Drive set to the letter and a colon).
    virtual std::int64_t DriveFreeSpace(char letter);
    // One session of the disk-health library for a physical drive number.
    virtual sensors::DiskHealthResult QueryDiskHealth(std::int32_t driveNumber);
    // A message of the Drives page read from the language section by number; empty without one.
    std::string DrivesMessage(int number) const;
    ui::TValueLabel *LabelDrivesInfoModel = nullptr, *LabelDrivesInfoDevice = nullptr,
                    *LabelDrivesInfoBus = nullptr, *LabelDrivesInfoSerial = nullptr,
                    *LabelDrivesInfoRevision = nullptr, *LabelDrivesInfoSmart = nullptr,
                    *LabelDrivesInfoTrim = nullptr, *LabelDrivesInfoCapacity = nullptr,
                    *LabelDrivesInfoRead = nullptr, *LabelDrivesInfoWrite = nullptr,
                    *LabelDrivesStateHours = nullptr, *LabelDrivesStateLifetime = nullptr;
    ui::TLabel* LabelDrivesLifetimeState = nullptr;
    ui::TLabel* LabelDrivesHealthState = nullptr;
    ui::TLabel* LabelDrivesTemperatureC = nullptr;
    ui::TLabel* LabelDrivesTemperatureCelsius = nullptr;
    ui::TLabel* LabelDrivesTemperatureFahrenheit = nullptr;
    ui::TCapacityBar* AdvSmoothCapacityBarDrivesUsage = nullptr;
    ui::TCapacityBar* AdvSmoothCapacityBarDrivesLifetime = nullptr;
    ui::TThermometer* ImageDrivesThermometer = nullptr;
    ui::TPanel* RzPanelDrivesTemperature = nullptr;
    ui::TBmpButton* AdvSmoothButtonDrivesMonitoringCreate = nullptr;
    ui::TBmpButton* AdvSmoothButtonDrivesMonitoringDelete = nullptr;
    ui::TLabel* LabelDrivesMonitoringUnavailable = nullptr;  // instead of both for a drive without serial

    // The five page buttons in their order on the window.
    std::array<ui::TBmpButton*, 5> PageButtons() const;
    // The page panels ShowPage hides (all but the wait panel).
    std::array<ui::TPanel*, 7> PagePanels() const;

  protected:
    std::unique_ptr<ISampler> FSysProcMon;
    std::unique_ptr<ISampler> FGPUPerfMon;

  private:
    void CreateComponents();           // form_main_components.cpp
    void CreateInventoryComponents();  // form_main_inventory.cpp
    void CreateLanguageComponents();   // form_main_language.cpp
    void CreateUpdateComponents();     // form_main_update_popup.cpp
    void CreateInfoPageComponents();   // form_main_info_components.cpp
    ui::TLabel* CreateInfoHeading(ui::TPanel* page, const char* name, const char* caption, int left, int top);
    ui::TValueLabel* CreateInfoRow(ui::TPanel* page, const char* name, const char* title, int titleX,
                                   int valueX, int valueWidth, int top, int lines);
    // The graphics adapters of the System page, from the display collector (form_main_pages.cpp).
    std::vector<TAdapterLine> SystemPageAdapters() const;
    void CreateChartComponents();       // form_main_chart_components.cpp
    void CreateDrivesPageComponents();  // form_main_drives_components.cpp
    // The shown drive's health figures on the thermometer, hours, lifetime and totals labels.
    void ShowDriveHealth(const TDriveHealthFigures& figures);
    // The health verdict word next to the lifetime rating, its hint the deciding attributes.
    void ShowDriveVerdict(const inventory::TDeviceInfo& record);
    // One button visible: removal when the drive's monitoring key exists, else set-up.
    void ShowDriveMonitoringButton(const std::string& serial);
    void CreateMonitorComponents();  // form_main_monitor_components.cpp
    TMonitoringTaskContext MonitoringTaskContext() const;
    // Loads the sensor library from the program folder; false (and nothing loaded) on failure.
    bool LoadSensorLibraryFromProgramFolder();
    void ShowSensorLibraryError();
    // Rebuilds an area chart from its history.
    void RefillChart(ui::TAreaChart* chart, const std::deque<std::int32_t>& history, bool repaint);
    void AppendHistory(std::deque<std::int32_t>& history, double value);
    // One of the CPU page's view selectors: index 0 shows the load view, 1 the temperature view
    // (asking before the sensor library is started for processor temperatures).
    void SwitchCPUView(ui::TComboBox* box, ui::TControl* loadChart, ui::TControl* loadPanel,
                       ui::TControl* temperatureChart, ui::TControl* temperaturePanel);
    // Verifies the downloaded installer and starts it or reports why not (form_main_update.cpp).
    void FinishInstallerDownload(bool transferFailed);
    void ShowUpdateDialog(ui::TTaskDialog* dialog, TMessage instruction, const std::string& content,
                          TMessage footer);
    void ApplyDpiSizes();
    // Firmware variables (the Secure Boot state) need this privilege of the process; without it
    // they read as unknown. Asked for once.
    void EnableFirmwarePrivilege();
    // First part of a page click: all captions white, the one of the button that is down dark.
    void ColorPageButtonCaptions(ui::TControl& sender);
    // The page work of one page click (form_main_navigation.cpp).
    void SwitchPage(ui::TControl& sender);

    const platform::Platform& platform_;
    // Portable INI reader over platform_.files when the platform brings none.
    std::unique_ptr<platform::IIniReader> ownIni_;
    // ownIni_ when it reads the language files (each once per language choice); null otherwise.
    i18n::TPortableIniFiles* languageIni_ = nullptr;
    std::vector<std::string> arguments_;
    // A page click is being processed; a page click that arrives meanwhile waits in pendingPageClick_.
    bool switchingPage_ = false;
    ui::TControl* pendingPageClick_ = nullptr;
    bool firmwarePrivilegeAsked_ = false;
    // The worker of RepairMonitoringTasks; joined before the window goes.
    std::thread monitoringRepair_;
};

}  // namespace app
