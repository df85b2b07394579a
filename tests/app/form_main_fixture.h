/*
 * Connects a main window to fakes in such a way that tests can read back which steps ran, and in
 * what order, as plain strings. RecordingFormMain replaces the window's larger steps with
 * overrides that append to one list, while FakeSampler keeps a similar list in a log that outlives
 * it. ObservedDispatcher sits between the window and the fake's queue, so a test can look at the
 * window just before pending calls run. FormMainTest joins these parts, and the dispatcher has to
 * be put into the bundle before the window is built from it.
 */
#pragma once
// A main window on a fake machine whose later-filled parts record that they ran, and samplers
// that can be told to end or to hang.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/form_main.h"
#include "platform/fake/fake_platform.h"
#include "ui/recording_canvas.h"
#include "ui/recording_form_host.h"

namespace apptest {

// Dispatcher that runs the fake's queue and lets a test look at the window at every pump.
struct ObservedDispatcher : platform::IDispatcher {
    // Set this before first use: every method except the counting passes straight on to it without
    // a null check.
    platform::IDispatcher* inner = nullptr;
    std::function<void()> onPump;
    int pumps = 0;
    bool Post(std::function<void()> call) override { return inner->Post(std::move(call)); }
    bool Synchronize(std::function<void()> call) override { return inner->Synchronize(std::move(call)); }
    void Close() override { inner->Close(); }
    std::shared_ptr<platform::CallQueue> Queue() override { return inner->Queue(); }
    // The hook runs before the queue is worked off, so it sees the window as it was before the
    // pending calls could change it. The pump is counted with or without a hook.
    void ProcessPendingMessages() override {
        ++pumps;
        if (onPump) {
            onPump();
        }
        inner->ProcessPendingMessages();
    }
};

// The using declarations open FGPUPerfMon and FSysProcMon to tests. The overrides do not call the
// base class, so a recorded step leaves its real work undone.
class RecordingFormMain : public app::TFormMain {
  public:
    using TFormMain::FGPUPerfMon;
    using TFormMain::FSysProcMon;
    using TFormMain::TFormMain;

    // One list for all overrides, so the order between different steps can be compared too.
    std::vector<std::string> calls;
    bool updateStartThrows = false;

    void SetLanguage(const std::string& code) override { calls.push_back("SetLanguage " + code); }
    void PrepareCharts() override { calls.push_back("PrepareCharts"); }
    void SysProcMonThreadInterval() override { calls.push_back("SysProcMonThreadInterval"); }
    void SetCPUChartsTimeRange() override { calls.push_back("SetCPUChartsTimeRange"); }
    void SetRAMChartTimeRange() override { calls.push_back("SetRAMChartTimeRange"); }
    void FillSystemPage() override { calls.push_back("FillSystemPage"); }
    void FillCPUPage() override { calls.push_back("FillCPUPage"); }
    void FillRAMPage() override { calls.push_back("FillRAMPage"); }
    // Also records which panels are visible at that moment, which shows what the user sees while
    // the drives are being read.
    void FillDrivesList() override { calls.push_back("FillDrivesList " + VisiblePages()); }
    void FillGPUList() override { calls.push_back("FillGPUList"); }
    void RepairMonitoringTasks() override { calls.push_back("RepairMonitoringTasks"); }
    void RunScheduledCheck(const std::string& serial) override {
        calls.push_back("RunScheduledCheck " + serial);
    }
    void StartUpdateCheck() override {
        // Recorded before the throw, so a failed start of the update check still appears in the
        // list.
        calls.push_back("StartUpdateCheck");
        if (updateStartThrows) {
            throw std::runtime_error("no connection");
        }
    }
    void ConfigureCrashReporter() override { calls.push_back("ConfigureCrashReporter"); }
    void CloseSensorLibrary() override { calls.push_back("CloseSensorLibrary"); }

    // Names of the visible full-size panels, front first.
    std::string VisiblePages() const {
        std::string names;
        const auto& children = Controls();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            auto* panel = dynamic_cast<ui::TPanel*>(*it);
            if (panel != nullptr && panel->Visible()) {
                names += (names.empty() ? "" : ",") + panel->Name();
            }
        }
        return names;
    }
};

// Sampler whose worker is simulated: it ends when asked to terminate, or never.
struct FakeSampler : app::ISampler {
    struct Log {
        std::vector<std::string> steps;
        unsigned waitedMs = 0;
        bool destroyed = false;
    };
    // Shared so that a test can keep its own pointer and still read the steps and the destroyed
    // flag after the window has deleted the sampler.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    bool endsOnTerminate = true;
    bool terminateThrows = false;
    bool suspended = true;
    bool terminated = false;
    std::function<void()> handler;

    ~FakeSampler() override { log->destroyed = true; }
    void SetOnInterval(std::function<void()> h) override {
        handler = std::move(h);
        // Tests the stored handler, because h has been moved from by then. An empty function
        // counts as removal.
        log->steps.push_back(handler ? "handler set" : "handler removed");
    }
    bool Suspended() const override { return suspended; }
    void SetSuspended(bool s) override {
        suspended = s;
        log->steps.push_back(s ? "suspend" : "resume");
    }
    // When it throws, the attempt is in the log but terminated stays false, so a later WaitFor
    // reports a worker that is still running.
    void Terminate() override {
        log->steps.push_back("terminate");
        if (terminateThrows) {
            throw std::runtime_error("thread gone");
        }
        terminated = true;
    }
    // No real time passes; unsuccessful waits only add up their milliseconds. Waits in a row are
    // logged as one step: three failed waits of 100 ms give waitedMs 300 and a single "wait", so
    // the expected steps do not depend on how finely the window divides its waiting.
    bool WaitFor(unsigned ms) override {
        const bool ended = terminated && endsOnTerminate;
        if (!ended) {
            log->waitedMs += ms;
        }
        if (log->steps.empty() || log->steps.back() != "wait") {
            log->steps.push_back("wait");
        }
        return ended;
    }
    void Detach() override { log->steps.push_back("detach"); }
    void SetThreadTexts(std::string_view main) override {
        log->steps.push_back("thread texts " + std::string(main));
    }
};

// The window is declared last, so it is destroyed before the bundle, host, dispatcher and machine
// it uses.
struct FormMainTest {
    platform::fake::FakePlatform machine;
    ObservedDispatcher dispatcher;
    ui::RecordingFormHost host;
    platform::Platform bundle;
    std::unique_ptr<RecordingFormMain> form;

    explicit FormMainTest(std::vector<std::string> arguments = {}) {
        machine.files.specialFolders[app::kCsidlAppData] = "C:\\Users\\Ann\\AppData\\Roaming";
        machine.os.langId = 0x0409;  // English (United States)
        dispatcher.inner = &machine.dispatcher;
        bundle = machine.Get();
        // Replaces the fake's own dispatcher in the bundle; the window's calls then pass through
        // the observed one and on to the fake's queue.
        bundle.dispatcher = &dispatcher;
        form = std::make_unique<RecordingFormMain>(bundle, std::move(arguments));
        form->SetHost(&host);
    }

    // Clicks a control through the window's input routing, at its centre.
    void Click(ui::TControl* control) {
        // Taken at the window's current DPI, because the mouse handlers are given device pixels
        // and not design units.
        const ui::TRect r = control->DeviceRect(form->Dpi());
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        form->HandleMouseDown(ui::TMouseButton::Left, x, y);
        form->HandleMouseUp(ui::TMouseButton::Left, x, y);
    }
};

}  // namespace apptest
