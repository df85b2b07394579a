#pragma once
// The aggregate: owns one collector per area and refreshes the areas a caller names.
#include <array>
#include <condition_variable>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "inventory/cpu.h"
#include "inventory/disk.h"
#include "inventory/display.h"
#include "inventory/machine.h"
#include "inventory/memory.h"
#include "inventory/operating_system.h"
#include "inventory/ordex_component.h"
#include "inventory/storage.h"
#include "inventory/unrequested_areas.h"

namespace inventory {

class TOrdex_SystemInfo : public TOrdex_Component {
  public:
    TOrdex_SystemInfo(core::TComponent* owner, const platform::Platform& platform);
    // Lets a refresh begun in the background finish and waits for it.
    ~TOrdex_SystemInfo() override;
    TOrdex_SystemInfo(const TOrdex_SystemInfo&) = delete;
    TOrdex_SystemInfo& operator=(const TOrdex_SystemInfo&) = delete;

    std::string ClassName() const override { return "TOrdex_SystemInfo"; }
    std::optional<std::string> GetStringProperty(std::string_view property) const override;
    bool SetStringProperty(std::string_view property, std::string_view value) override;

    // Refreshes each named area, in a fixed order whatever the caller's set, passing the full set
    // down. Areas not named keep what an earlier call gathered. An error from any area except the
    // network credentials ends the refresh and reaches the caller.
    void RefreshData(TScanObjects scanObjects) override;
    // Refreshes the named areas at the same time, each on its own thread (the caller's takes the
    // first), and returns when all are done; the first error, in the order given, reaches the
    // caller. Only for areas whose collectors share nothing and whose platform objects may be used
    // from several threads at once: the operating system, the machine and the graphics adapters.
    // A refresh begun in the background for the same areas whose summaries nobody took yet is not
    // started again: the call waits for those summaries and returns (see BeginInBackground).
    void RefreshSideBySide(std::initializer_list<TScanObject> areas);
    // Starts refreshing the named areas on `workers` threads (the areas split in the order given)
    // and returns at once, so the caller can build the window meanwhile. Each worker gathers its
    // areas' summaries (RefreshSummary), then waits for ReleaseDetails before it gathers their
    // details, so that they do not compete with the window for the processor before the window is
    // shown; no details follow when any summary failed. The next RefreshSideBySide of the
    // same areas waits for the summaries only; after it the caller may read what the summaries
    // hold, and nothing else of these areas until the next refresh, Clear or the destructor, which
    // let the details run and wait for them (their error, if any, reaches that caller). The same
    // rules on areas as for RefreshSideBySide apply.
    void BeginInBackground(std::initializer_list<TScanObject> areas, std::size_t workers = 1);
    // Lets a refresh begun in the background gather its details; nothing when there is none.
    void ReleaseDetails();
    void Clear() override;

    // The collector of an area; never null.
    TOrdex_Component* Collector(TScanObject area) const { return collectors_[area]; }

    TOrdex_CPU* CPU() const { return As<TOrdex_CPU>(soCPU); }
    TOrdex_Machine* Machine() const { return As<TOrdex_Machine>(soMachine); }
    TOrdex_Devices* Devices() const { return As<TOrdex_Devices>(soDevices); }
    TOrdex_Display* Display() const { return As<TOrdex_Display>(soDisplay); }
    TOrdex_Monitor* Monitor() const { return As<TOrdex_Monitor>(soMonitor); }
    TOrdex_Network* Network() const { return As<TOrdex_Network>(soNetwork); }
    TOrdex_Media* Media() const { return As<TOrdex_Media>(soMedia); }
    TOrdex_Memory* Memory() const { return As<TOrdex_Memory>(soMemory); }
    TOrdex_Storage* Storage() const { return As<TOrdex_Storage>(soStorage); }
    TOrdex_USB* USB() const { return As<TOrdex_USB>(soUSB); }
    TOrdex_Engines* Engines() const { return As<TOrdex_Engines>(soEngines); }
    TOrdex_APM* APM() const { return As<TOrdex_APM>(soAPM); }
    TOrdex_Disk* Disk() const { return As<TOrdex_Disk>(soDisk); }
    TOrdex_OperatingSystem* OS() const { return As<TOrdex_OperatingSystem>(soOS); }
    TOrdex_Printers* Printers() const { return As<TOrdex_Printers>(soPrinters); }
    TOrdex_Software* Software() const { return As<TOrdex_Software>(soSoftware); }
    TOrdex_Startup* Startup() const { return As<TOrdex_Startup>(soStartup); }
    TOrdex_ProcessList* ProcessList() const { return As<TOrdex_ProcessList>(soProcesses); }
    TOrdex_MSProduct* MSProduct() const { return As<TOrdex_MSProduct>(soMSProduct); }
    TOrdex_BT* Bluetooth() const { return As<TOrdex_BT>(soBT); }
    TOrdex_EventLog* EventLog() const { return As<TOrdex_EventLog>(soEventLog); }
    TOrdex_AD* ActiveDirectory() const { return As<TOrdex_AD>(soAD); }
    TOrdex_Security* Security() const { return As<TOrdex_Security>(soSecurity); }
    TOrdex_WiFi* WIFI() const { return As<TOrdex_WiFi>(soWIFI); }
    TOrdex_NetCreds* NetworkCredentials() const { return As<TOrdex_NetCreds>(soNetCreds); }
    TOrdex_USBHistory* USBHistory() const { return As<TOrdex_USBHistory>(soUSBHistory); }
    TOrdex_WLANC* WiFiKnownNetworks() const { return As<TOrdex_WLANC>(soWLANC); }
    TOrdex_Firewall* Firewall() const { return As<TOrdex_Firewall>(soFirewall); }
    TOrdex_MUS* MicrosoftUpdateSession() const { return As<TOrdex_MUS>(soMicrosoftUpdateSession); }
    TOrdex_BitLocker* BitLocker() const { return As<TOrdex_BitLocker>(soBitLocker); }

    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string value) { fileName_ = std::move(value); }
    const std::string& Debug() const { return debug_; }
    // The set the last RefreshData was called with.
    TScanObjects ScanObjects() const { return scanObjects_; }
    // False until the first RefreshData has completed.
    bool Refreshed() const { return refreshed_; }

  private:
    // Areas being refreshed on worker threads, each with the error it ended with. The flags are
    // those of a run begun in the background (BeginInBackground).
    struct TSideBySide {
        std::vector<TScanObject> areas;
        std::vector<std::exception_ptr> errors;
        std::exception_ptr ownError;  // of the aggregate's own part, renewed with the details
        std::vector<std::thread> workers;
        std::mutex lock;
        std::condition_variable changed;
        std::size_t summariesPending = 0;  // under lock: background workers still at their summaries
        bool summariesFailed = false;      // under lock; no details follow then
        bool detailsAllowed = false;       // under lock
        bool summariesTaken = false;       // the caller's thread only
    };
    // Starts a side-by-side refresh of `areas` after finishing one still running; the areas from
    // index `firstOnWorker` go to workers, the ones before it are left to the caller.
    void StartSideBySide(std::initializer_list<TScanObject> areas, std::size_t firstOnWorker);
    // Finishes a run still going and sets up a new one of `areas`, nothing gathered yet.
    void PrepareSideBySide(std::initializer_list<TScanObject> areas);
    // Starts every area of `areas` from index `first` on a worker (on the calling thread when no
    // thread can be had); the areas before `first` are left to the caller.
    void StartWorkers(TSideBySide& run, std::size_t first);
    // One part of one area's refresh, timed in the log under `part`; its error is kept in the run.
    void RefreshArea(TSideBySide& run, std::size_t index, std::string_view part,
                     const std::function<void(TOrdex_Component&)>& refresh);
    // The whole refresh of one area.
    void RefreshArea(TSideBySide& run, std::size_t index);
    // A background worker of the areas [first, end): their summaries, the wait for ReleaseDetails
    // (and for the other workers' summaries), their details, and with `withOwnPart` the
    // aggregate's own identification.
    void RefreshInBackground(TSideBySide& run, std::size_t first, std::size_t end, bool withOwnPart);
    // Waits for the summaries of the run begun in the background; their first error is thrown.
    void TakeSummaries();
    // Waits for the started refresh; its first error, in the order the areas were named, is thrown.
    void FinishSideBySide();

    template <typename T>
    T* As(TScanObject area) const {
        return static_cast<T*>(collectors_[area]);
    }

    std::array<TOrdex_Component*, kScanObjectCount> collectors_{};
    std::string fileName_;
    std::string debug_;
    TScanObjects scanObjects_;
    bool refreshed_ = false;
    std::unique_ptr<TSideBySide> started_;
};

}  // namespace inventory
