#include "inventory/system_info.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/json_writer.h"
#include "inventory/os/os_snapshot.h"
#include "platform/capture/captured_machine.h"
#include "platform/fake/fake_platform.h"
#include "qinfo/machine_json.h"
#include "qinfo/os_json.h"

namespace inventory {
namespace {

using platform::fake::FakePlatform;

// Every collector's refresh starts by reading the host name once (the aggregate's own refresh
// first). The hook sees each of those moments, which shows the order and lets a refresh fail.
class ObservedNetwork : public platform::fake::FakeNetwork {
  public:
    // Receives the running number of the read, starting at 1, before the answer is given. An empty
    // function is skipped, so tests that need no hook leave it unset.
    std::function<void(int call)> onHostName;
    // Mutable because the interface's read is const. A test may set it back to 0 so that its hook
    // counts from the refresh it is about to start.
    mutable int calls = 0;

    // The count goes up before the hook runs, so a read that the hook fails by throwing is still
    // counted, and the exception leaves through the collector that asked.
    std::optional<std::string> LocalHostName() const override {
        ++calls;
        if (onHostName) {
            onHostName(calls);
        }
        return FakeNetwork::LocalHostName();
    }
};

// Common ground for the tests below: a fake machine whose network is replaced by the observed one.
// Tests build their aggregates as locals, which are therefore destroyed before the fakes here.
class SystemInfoTest : public testing::Test {
  protected:
    SystemInfoTest() {
        // The drive letter differs from the usual C: so that a test can tell a value derived from
        // this directory from a fixed default.
        machine.environment.windowsDirectory = "D:\\WINDOWS";
        // The volume collector reports data only when the machine has drive letters.
        machine.volumes.Add("D:\\");
        // The address is looked up under the host name, so both entries must use the same text.
        // The resulting IP is what the tests read back from StorageInfo.
        network.hostName = "testpc";
        network.addresses["testpc"] = {"10.0.0.1"};
    }
    // Returns a fresh bundle whose network pointer refers to the fixture's member. An aggregate
    // made from it sees later changes to that member, such as a new address or hook.
    platform::Platform Machine() {
        platform::Platform p = machine.Get();
        p.network = &network;
        return p;
    }
    // Asks each collector for its own flag instead of trusting the requested set, so the result
    // tells what was gathered. It relies on the areas being numbered without gaps from 0 to
    // kScanObjectCount - 1.
    static TScanObjects Available(const TOrdex_SystemInfo& info) {
        TScanObjects set;
        for (unsigned n = 0; n < kScanObjectCount; ++n) {
            const auto area = static_cast<TScanObject>(n);
            if (info.Collector(area)->DataAvailable()) {
                set.Add(area);
            }
        }
        return set;
    }
    // Areas in the order their refreshes completed.
    std::vector<TScanObject> RefreshOrder(TOrdex_SystemInfo& info, TScanObjects request) {
        // Works by polling: at each host-name read, the areas that have become available since the
        // last poll are appended. For {soMachine, soCPU} the first two reads find nothing, the
        // machine's first read finds soCPU, and the final poll adds soMachine. The aggregate must
        // be new, because areas filled earlier would all turn up at the first read.
        std::vector<TScanObject> order;
        auto collect = [&] {
            for (unsigned n = 0; n < kScanObjectCount; ++n) {
                const auto area = static_cast<TScanObject>(n);
                // The search keeps an area from being listed again, as its flag stays set for all
                // later polls.
                if (info.Collector(area)->DataAvailable() &&
                    std::find(order.begin(), order.end(), area) == order.end()) {
                    order.push_back(area);
                }
            }
        };
        // The hook reads the aggregate in the middle of its refresh, at the moment the next
        // collector starts.
        network.onHostName = [&](int) { collect(); };
        info.RefreshData(request);
        // The last area has no later host-name read to reveal it, so one more poll is needed after
        // the refresh.
        collect();
        // The hook refers to this method's locals and must not stay in the network after the
        // return.
        network.onHostName = nullptr;
        return order;
    }

    FakePlatform machine;
    ObservedNetwork network;
};

TEST_F(SystemInfoTest, CreatesOneNamedCollectorPerAreaInCreationOrder) {
    TOrdex_SystemInfo info(nullptr, Machine());
    std::vector<std::string> names;
    for (const auto* c : info.Components()) {
        names.push_back(c->Name());
    }
    // This is the order of construction, which differs from the order of refreshing: CPU is
    // created first, while USB is refreshed first.
    EXPECT_EQ(names, (std::vector<std::string>{"CPU",
                                               "Memory",
                                               "Devices",
                                               "OperatingSystem",
                                               "Disk",
                                               "Machine",
                                               "Storage",
                                               "USB",
                                               "USBHistory",
                                               "Network",
                                               "NetworkCredentials",
                                               "Display",
                                               "Monitor",
                                               "Media",
                                               "Engines",
                                               "APM",
                                               "Printers",
                                               "Software",
                                               "Startup",
                                               "ProcessList",
                                               "MSProduct",
                                               "Bluetooth",
                                               "EventLog",
                                               "ActiveDirectory",
                                               "Security",
                                               "WIFI",
                                               "WiFiKnownNetworks",
                                               "Firewall",
                                               "MicrosoftUpdateSession",
                                               "BitLocker"}));
    // A table row joins an area's number, component name and class name. Looking a collector up by
    // name and by area must lead to the same object, so a row with mixed-up entries fails here
    // under its property name.
    for (const auto& row : kScanObjectTable) {
        SCOPED_TRACE(row.property);
        EXPECT_EQ(info.FindComponent(row.componentName), info.Collector(row.member));
        EXPECT_EQ(info.Collector(row.member)->ClassName(), row.className);
    }
    EXPECT_EQ(info.FindComponent("OperatingSystem"), info.OS());
    EXPECT_EQ(info.FindComponent("ProcessList"), info.ProcessList());
    EXPECT_EQ(info.FindComponent("NetworkCredentials"), info.NetworkCredentials());
    // Construction builds the collectors but counts as no refresh, although the collectors may
    // already ask the platform for something.
    EXPECT_FALSE(info.Refreshed());
    EXPECT_EQ(info.DataVersionNumber(), 1600);
}

TEST_F(SystemInfoTest, EmptyRequestRefreshesNoAreaButCompletes) {
    TOrdex_SystemInfo info(nullptr, Machine());
    info.RefreshData({});
    EXPECT_TRUE(info.Refreshed());
    EXPECT_TRUE(info.LiveData());
    EXPECT_TRUE(Available(info).Empty());
    // The aggregate has storage details of its own, filled even when no area is requested.
    EXPECT_EQ(info.StorageInfo().IP, "10.0.0.1");
    // The single read belongs to the aggregate, so no collector was started.
    EXPECT_EQ(network.calls, 1);
}

TEST_F(SystemInfoTest, FullSetRefreshesInFixedOrder) {
    TOrdex_SystemInfo info(nullptr, Machine());
    // The whole sequence is fixed here, with USB first and the process list last. Moving an area
    // in the refresh needs the same move in this list.
    const std::vector<TScanObject> expected{
        soUSB,       soUSBHistory, soDevices,  soStorage, soEngines,  soCPU,       soMemory,
        soOS,        soMachine,    soSoftware, soNetwork, soNetCreds, soDisplay,   soMonitor,
        soMedia,     soAPM,        soPrinters, soStartup, soDisk,     soMSProduct, soBT,
        soEventLog,  soAD,         soSecurity, soWIFI,    soWLANC,    soFirewall,  soMicrosoftUpdateSession,
        soBitLocker, soProcesses};
    EXPECT_EQ(RefreshOrder(info, kAllScanObjects), expected);
    // Once for the aggregate, once per area, and once for each of the operating-system
    // collector's four sub-collectors and the machine collector's three (BIOS, SMBIOS, TPM),
    // which refresh with them.
    EXPECT_EQ(network.calls, 1 + 30 + 4 + 3);
    // The aggregate remembers the set it was asked for, which is separate from the flags of its
    // collectors.
    EXPECT_EQ(info.ScanObjects(), kAllScanObjects);
}

TEST_F(SystemInfoTest, OrderDoesNotFollowTheCallersListing) {
    TOrdex_SystemInfo info(nullptr, Machine());
    EXPECT_EQ(RefreshOrder(info, {soMachine, soCPU}), (std::vector<TScanObject>{soCPU, soMachine}));
    // A second aggregate is needed because the first one already has areas with data, which would
    // be reported before anything new.
    TOrdex_SystemInfo other(nullptr, Machine());
    EXPECT_EQ(RefreshOrder(other, {soProcesses, soDisplay, soUSB, soOS}),
              (std::vector<TScanObject>{soUSB, soOS, soDisplay, soProcesses}));
}

// A refresh touches the requested areas and leaves the others as they were. The address changes
// between two refreshes, so the IP stored in each collector tells which refresh filled it.
TEST_F(SystemInfoTest, EarlierAreasKeepTheirData) {
    TOrdex_SystemInfo info(nullptr, Machine());
    info.RefreshData({soOS});
    network.addresses["testpc"] = {"10.0.0.2"};
    info.RefreshData({soMachine});
    EXPECT_EQ(Available(info), (TScanObjects{soOS, soMachine}));
    EXPECT_EQ(info.OS()->StorageInfo().IP, "10.0.0.1");
    EXPECT_EQ(info.Machine()->StorageInfo().IP, "10.0.0.2");
    // The remembered request is replaced by the latest one, not joined with it, whereas the
    // available areas add up over both refreshes.
    EXPECT_EQ(info.ScanObjects(), TScanObjects{soMachine});
}

TEST_F(SystemInfoTest, BitsAboveTheAreasHaveNoEffect) {
    TOrdex_SystemInfo info(nullptr, Machine());
    // With 30 areas the valid bits are 0 to 29. 0xC0000000 sets bits 30 and 31, which must be
    // ignored, and 0x80 sets bit 7, which is soMemory.
    info.RefreshData(TScanObjects::FromMask(0xC0000000u | 0x80u));
    EXPECT_EQ(Available(info), TScanObjects{soMemory});
    // One read for the aggregate and one for the memory collector: the surplus bits started
    // nothing.
    EXPECT_EQ(network.calls, 2);
}

TEST_F(SystemInfoTest, FailingNetworkCredentialsAreSkipped) {
    TOrdex_SystemInfo info(nullptr, Machine());
    // Calls: aggregate, CPU, NetworkCredentials, Display.
    network.onHostName = [](int call) {
        // Read 3 falls to the network credentials because the fixed order puts them after CPU,
        // although the request names the display first. The display's read is number 4 and must
        // still take place.
        if (call == 3) {
            throw std::runtime_error("credential store unavailable");
        }
    };
    EXPECT_NO_THROW(info.RefreshData({soDisplay, soNetCreds, soCPU}));
    // The failed area stays without data, while the one before it and the one after it are filled.
    EXPECT_EQ(Available(info), (TScanObjects{soCPU, soDisplay}));
    EXPECT_TRUE(info.Refreshed());
}

TEST_F(SystemInfoTest, FailureOfAnotherAreaEndsTheRefresh) {
    TOrdex_SystemInfo info(nullptr, Machine());
    // Calls: aggregate, CPU, NetworkCredentials, Display.
    network.onHostName = [](int call) {
        // Read 2 is the CPU's, the first area in the fixed order. Unlike a failure of the network
        // credentials, this one is passed on to the caller, and the remaining areas are not
        // started.
        if (call == 2) {
            throw std::runtime_error("processor query failed");
        }
    };
    EXPECT_THROW(info.RefreshData({soDisplay, soNetCreds, soCPU}), std::runtime_error);
    EXPECT_TRUE(Available(info).Empty());
    // The flag is set by a refresh that completes, so a first refresh that breaks off leaves it
    // false.
    EXPECT_FALSE(info.Refreshed());
}

TEST_F(SystemInfoTest, FailureAfterAnEarlierRefreshKeepsTheFlag) {
    TOrdex_SystemInfo info(nullptr, Machine());
    info.RefreshData({});
    // Counting restarts for the second refresh: read 1 is the aggregate's and read 2 the
    // display's. Without this the hook would never meet the number 2.
    network.calls = 0;
    network.onHostName = [](int call) {
        if (call == 2) {
            throw std::runtime_error("display query failed");
        }
    };
    EXPECT_THROW(info.RefreshData({soDisplay, soMonitor}), std::runtime_error);
    // The flag tells that some refresh has completed, not that the latest one did. The failed
    // second refresh does not take it back.
    EXPECT_TRUE(info.Refreshed());
    // The monitor comes after the display in the fixed order and is never reached.
    EXPECT_FALSE(info.Monitor()->DataAvailable());
}

// Notes the thread of every host-name read (each collector's refresh makes one) and can fail the
// first one made away from the test's thread.
class ThreadNotingNetwork : public platform::fake::FakeNetwork {
  public:
    std::thread::id home = std::this_thread::get_id();
    bool failAway = false;
    mutable int succeedAwayFirst =
        0;  // with failAway: how many answers away from home come before the failure
    mutable std::mutex mutex;
    mutable std::set<std::thread::id> threads;
    mutable bool failed = false;
    mutable int calls = 0;

    // Forgets what the collectors' construction asked.
    void Reset() {
        // Clears the noted threads and the count but leaves failAway and failed alone, so a
        // failure already used up does not come back.
        const std::lock_guard lock(mutex);
        threads.clear();
        calls = 0;
    }

    std::optional<std::string> LocalHostName() const override {
        const std::lock_guard lock(mutex);
        ++calls;
        threads.insert(std::this_thread::get_id());
        if (failAway && !failed && std::this_thread::get_id() != home) {
            failed = true;
            throw std::runtime_error("adapter query failed");
        }
        return FakeNetwork::LocalHostName();
    }
    // Host-name resolutions away from home, counted; the one numbered failResolvingAwayAt fails.
    mutable int resolvedAway = 0;
    int failResolvingAwayAt = 0;
    std::optional<std::vector<std::string>> ResolveIPv4(const std::string& name) const override {
        const std::lock_guard lock(mutex);
        if (std::this_thread::get_id() != home && ++resolvedAway == failResolvingAwayAt) {
            throw std::runtime_error("resolver failed");
        }
        return FakeNetwork::ResolveIPv4(name);
    }
};

// Three areas take three threads in all, because the caller gathers one area itself and two
// workers take the others. The aggregate's read is also made on the caller's thread and adds no
// fourth.
TEST_F(SystemInfoTest, SideBySideFillsEachAreaOnThreadsOfItsOwn) {
    ThreadNotingNetwork noting;
    platform::Platform p = machine.Get();
    p.network = &noting;
    TOrdex_SystemInfo info(nullptr, p);
    info.RefreshSideBySide({soOS, soMachine, soDisplay});
    EXPECT_EQ(Available(info), (TScanObjects{soOS, soMachine, soDisplay}));
    EXPECT_EQ(noting.threads.size(), 3u);
    EXPECT_EQ(noting.threads.count(noting.home), 1u);
    EXPECT_TRUE(info.Refreshed());
    EXPECT_EQ(info.ScanObjects(), (TScanObjects{soOS, soMachine, soDisplay}));
}

TEST_F(SystemInfoTest, SideBySideErrorOfAWorkerReachesTheCallerAfterTheOthersFinished) {
    ThreadNotingNetwork noting;
    noting.failAway = true;
    platform::Platform p = machine.Get();
    p.network = &noting;
    TOrdex_SystemInfo info(nullptr, p);
    EXPECT_THROW(info.RefreshSideBySide({soOS, soMachine, soDisplay}), std::runtime_error);
    // The caller's own area is complete; exactly one of the other two failed.
    EXPECT_TRUE(info.OS()->DataAvailable());
    // Which of the two workers asks first depends on scheduling, so the test can't name the failed
    // area. It checks that one flag is set and the other is not.
    EXPECT_NE(info.Machine()->DataAvailable(), info.Display()->DataAvailable());
    EXPECT_FALSE(info.Refreshed());
}

// Notes the thread of every WMI query; can fail the domain query (a detail of the machine area).
class ThreadNotingWmi : public platform::fake::FakeWmi {
  public:
    bool failDomain = false;
    mutable std::mutex mutex;
    std::vector<std::pair<std::string, std::thread::id>> asked;

    // Notes the query first and then fails or answers it, so a failed query is still listed by
    // AskedFor.
    std::optional<std::vector<platform::WmiRow>> QueryInstances(std::string_view nameSpace,
                                                                std::string_view className) override {
        {
            // The inner block ends the lock before the throw or the base class's answer, so it
            // covers just the list.
            const std::lock_guard lock(mutex);
            asked.emplace_back(className, std::this_thread::get_id());
        }
        if (failDomain && className == "Win32_ComputerSystem") {
            throw std::runtime_error("domain query failed");
        }
        return FakeWmi::QueryInstances(nameSpace, className);
    }
    // Drops the noted queries and leaves failDomain as it is.
    void Forget() {
        const std::lock_guard lock(mutex);
        asked.clear();
    }
    // The threads that asked for `className`, one entry per query.
    std::vector<std::thread::id> AskedFor(std::string_view className) {
        // Collects into a vector of its own under the lock, so the caller can inspect the result
        // while workers go on asking.
        const std::lock_guard lock(mutex);
        std::vector<std::thread::id> threads;
        for (const auto& [name, thread] : asked) {
            if (name == className) {
                threads.push_back(thread);
            }
        }
        return threads;
    }
};

// A refresh of the System page's areas begun in the background (BeginInBackground), on a machine
// whose host-name reads (one per area's summary) and WMI queries (the domain and the operating
// system's counts are details) are noted per thread.
class BegunInBackground : public SystemInfoTest {
  protected:
    BegunInBackground() {
        // The bundle member is already filled from the machine when this body runs, and here its
        // network and WMI are exchanged for the noting ones. Tests of this fixture use this bundle
        // rather than Machine(), whose network is the other probe.
        platform.network = &noting;
        platform.wmi = &wmi;
        // The domain reaches the machine area through this row alone, so IsInDomain and JoinedTo
        // show whether the details have been gathered.
        wmi.Add("root\\CIMV2", "Win32_ComputerSystem",
                {{"PartOfDomain", "True"}, {"Domain", "corp.example"}});
    }

    // How many host-name answers one plain side-by-side refresh of the three areas takes.
    int CallsOfOneRefresh() {
        // Measures the number instead of fixing it, so a new sub-collector does not break the
        // comparison. Reset comes after the construction, whose reads must not count, and Forget
        // removes the WMI queries of this reference run.
        TOrdex_SystemInfo reference(nullptr, platform);
        noting.Reset();
        reference.RefreshSideBySide({soOS, soMachine, soDisplay});
        wmi.Forget();
        return noting.calls;
    }

    ThreadNotingNetwork noting;
    ThreadNotingWmi wmi;
    // Initialized from the base fixture's machine, which is constructed before the members here.
    platform::Platform platform = machine.Get();
};

TEST_F(BegunInBackground, HandsOverTheSummariesAndGathersTheDetailsOnlyWhenReleased) {
    TOrdex_SystemInfo info(nullptr, platform);
    noting.Reset();
    info.BeginInBackground({soOS, soMachine, soDisplay});
    info.RefreshSideBySide({soOS, soMachine, soDisplay});
    EXPECT_EQ(Available(info), (TScanObjects{soOS, soMachine, soDisplay}));
    EXPECT_TRUE(info.Refreshed());
    // The three summaries asked on one other thread: the caller's thread (the window's, at
    // start-up) asked nothing.
    EXPECT_EQ(noting.threads.size(), 1u);
    EXPECT_EQ(noting.threads.count(noting.home), 0u);
    EXPECT_EQ(info.Machine()->MachineName(), machine.environment.computerName);
    // No detail yet, however long the worker had.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(wmi.AskedFor("Win32_ComputerSystem").empty());
    EXPECT_TRUE(wmi.AskedFor("Win32_OperatingSystem").empty());
    EXPECT_FALSE(info.Machine()->IsInDomain());

    info.ReleaseDetails();
    info.RefreshData({soCPU});  // waits for the details
    const auto domainAsked = wmi.AskedFor("Win32_ComputerSystem");
    ASSERT_EQ(domainAsked.size(), 1u);
    EXPECT_NE(domainAsked[0], noting.home);
    EXPECT_EQ(wmi.AskedFor("Win32_OperatingSystem").size(), 1u);
    EXPECT_TRUE(info.Machine()->IsInDomain());
    EXPECT_EQ(info.Machine()->JoinedTo(), "corp.example");
}

TEST_F(BegunInBackground, SplitOverTwoWorkersHandsOverTheSummariesOfBoth) {
    TOrdex_SystemInfo info(nullptr, platform);
    noting.Reset();
    info.BeginInBackground({soOS, soMachine, soDisplay}, 2);
    info.RefreshSideBySide({soOS, soMachine, soDisplay});
    EXPECT_EQ(Available(info), (TScanObjects{soOS, soMachine, soDisplay}));
    EXPECT_EQ(noting.threads.size(), 2u);
    EXPECT_EQ(noting.threads.count(noting.home), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(wmi.AskedFor("Win32_ComputerSystem").empty());
    EXPECT_TRUE(wmi.AskedFor("Win32_OperatingSystem").empty());

    info.ReleaseDetails();
    info.RefreshData({soCPU});
    EXPECT_EQ(wmi.AskedFor("Win32_ComputerSystem").size(), 1u);
    EXPECT_EQ(wmi.AskedFor("Win32_OperatingSystem").size(), 1u);
    EXPECT_TRUE(info.Machine()->IsInDomain());
}

TEST_F(BegunInBackground, HandsAFailedSummaryToWhoeverWaitsAndGathersAnewNextTime) {
    for (const std::size_t workers : {1u, 2u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        noting.failAway = true;
        noting.failed = false;
        wmi.Forget();
        TOrdex_SystemInfo info(nullptr, platform);
        info.BeginInBackground({soOS, soMachine, soDisplay}, workers);
        EXPECT_THROW(info.RefreshSideBySide({soOS, soMachine, soDisplay}), std::runtime_error);
        EXPECT_FALSE(info.Refreshed());
        // No details follow a failed summary, neither on the worker that failed nor on another.
        EXPECT_TRUE(wmi.AskedFor("Win32_ComputerSystem").empty());
        EXPECT_TRUE(wmi.AskedFor("Win32_OperatingSystem").empty());
        // The error was handed over once; the next refresh gathers anew and succeeds.
        info.RefreshSideBySide({soOS, soMachine, soDisplay});
        EXPECT_TRUE(info.Refreshed());
        EXPECT_TRUE(info.Machine()->IsInDomain());
    }
}

TEST_F(BegunInBackground, HandsAFailedDetailToTheNextRefresh) {
    // How many host names the worker resolves in a whole run: the last is the aggregate's own,
    // renewed after the areas' details.
    {
        TOrdex_SystemInfo info(nullptr, platform);
        noting.resolvedAway = 0;
        info.BeginInBackground({soOS, soMachine, soDisplay});
        info.ReleaseDetails();
        info.Clear();
    }
    const int aggregatesOwn = noting.resolvedAway;
    ASSERT_GT(aggregatesOwn, 0);
    // An area's detail (the domain query) and the aggregate's own addresses fail in turn.
    for (const bool addressesFail : {false, true}) {
        SCOPED_TRACE(addressesFail ? "the aggregate's addresses fail" : "the domain query fails");
        wmi.failDomain = !addressesFail;
        noting.resolvedAway = 0;
        noting.failResolvingAwayAt = addressesFail ? aggregatesOwn : 0;
        TOrdex_SystemInfo info(nullptr, platform);
        info.BeginInBackground({soOS, soMachine, soDisplay});
        info.RefreshSideBySide({soOS, soMachine, soDisplay});
        info.ReleaseDetails();
        EXPECT_THROW(info.RefreshData({soCPU}), std::runtime_error);
        wmi.failDomain = false;
        info.RefreshData({soCPU});
        EXPECT_TRUE(info.CPU()->DataAvailable());
    }
}

TEST_F(BegunInBackground, RenewsTheAggregatesOwnAddressesWithTheDetailsOnTheWorker) {
    noting.addresses["testpc"] = {"192.0.2.7"};
    TOrdex_SystemInfo info(nullptr, platform);
    noting.Reset();
    info.BeginInBackground({soOS, soMachine, soDisplay});
    info.RefreshSideBySide({soOS, soMachine, soDisplay});
    EXPECT_TRUE(info.LiveData());
    info.ReleaseDetails();
    info.Clear();  // finishes the run without a refresh of its own
    EXPECT_EQ(info.StorageInfo().IP, "192.0.2.7");
    EXPECT_EQ(noting.threads.count(noting.home), 0u);
}

TEST_F(BegunInBackground, IsFinishedByOtherRefreshesAndOnDestructionWithoutARelease) {
    const int callsOfOneRefresh = CallsOfOneRefresh();
    {
        TOrdex_SystemInfo info(nullptr, platform);
        info.BeginInBackground({soOS, soMachine, soDisplay});
        // Without a release this refresh must let the details run itself, as it would otherwise
        // wait forever. The domain check below shows that they were gathered.
        info.RefreshData({soCPU});
        EXPECT_TRUE(info.OS()->DataAvailable());
        EXPECT_TRUE(info.Display()->DataAvailable());
        EXPECT_TRUE(info.Machine()->IsInDomain());
    }
    {
        TOrdex_SystemInfo summariesTaken(nullptr, platform);
        summariesTaken.BeginInBackground({soOS, soMachine, soDisplay});
        summariesTaken.RefreshSideBySide({soOS, soMachine, soDisplay});
        summariesTaken.ReleaseDetails();
        // An empty request still waits for the details, so none of the worker's reads can fall
        // into the count that starts with the reset below.
        summariesTaken.RefreshData({});
        // A second refresh of the same areas gathers anew instead of taking the same summaries.
        noting.Reset();
        summariesTaken.RefreshSideBySide({soOS, soMachine, soDisplay});
        // Summaries that were taken once are used up. Handing them out again would give a lower
        // count than a full refresh.
        EXPECT_EQ(noting.calls, callsOfOneRefresh);
    }
    // The queries of the blocks above are still listed, so the last block is measured by the
    // difference: one more domain query.
    const std::size_t domainQueries = wmi.AskedFor("Win32_ComputerSystem").size();
    {
        TOrdex_SystemInfo abandoned(nullptr, platform);
        noting.Reset();
        abandoned.BeginInBackground({soOS, soMachine, soDisplay});
    }
    // Destruction let the details run and waited until every area was gathered.
    EXPECT_EQ(noting.calls, callsOfOneRefresh);
    EXPECT_EQ(wmi.AskedFor("Win32_ComputerSystem").size(), domainQueries + 1);
}

// Every property of the operating-system and machine areas, as the console companion prints them.
std::string AreasAsJson(const TOrdex_SystemInfo& info, const platform::IFirmware* firmware) {
    core::JsonWriter json;
    json.BeginObject();
    qinfo::WriteOperatingSystem(json, *info.OS());
    qinfo::WriteMachine(json, *info.Machine(), firmware);
    json.EndObject();
    return json.Text();
}

TEST(SummaryAndDetails, TogetherGatherWhatAPlainRefreshGathersOnTheCapturedWindows11Machine) {
    FakePlatform machine;
    ASSERT_TRUE(platform::capture::LoadCapturedMachine(machine, QUILLON_TEST_DATA "/machines/win11-pro"));
    const platform::Platform bundle = machine.Get();
    // The snapshot is kept outside the aggregates and is not passed to them, so it has to be
    // computed from this capture before the collectors are built.
    ReplaceOSSnapshot(ComputeOSSnapshot(bundle));
    TOrdex_SystemInfo plain(nullptr, bundle);
    plain.RefreshData({soOS, soMachine});
    TOrdex_SystemInfo begun(nullptr, bundle);
    begun.BeginInBackground({soOS, soMachine});
    begun.RefreshSideBySide({soOS, soMachine});
    const std::string expected = AreasAsJson(plain, bundle.firmware);
    // The details of this capture hold something (its WMI counts, its folders, ...).
    EXPECT_NE(AreasAsJson(begun, bundle.firmware), expected);
    begun.ReleaseDetails();
    begun.RefreshData({});  // waits for the details
    EXPECT_EQ(AreasAsJson(begun, bundle.firmware), expected);
    // The capture's values reached both (a refresh that gathered nothing would agree as well).
    EXPECT_NE(expected.find("DESKTOP-1"), std::string::npos);
    EXPECT_NE(expected.find("Windows 11 Pro"), std::string::npos);
}

TEST_F(SystemInfoTest, DiskDescribesTheWindowsDrive) {
    TOrdex_SystemInfo info(nullptr, Machine());
    info.RefreshData({soCPU});
    // Refreshing another area leaves the drive empty; it is filled by the disk area's own refresh,
    // from the Windows directory D:\WINDOWS.
    EXPECT_EQ(info.Disk()->Drive(), "");
    info.RefreshData({soDisk});
    EXPECT_EQ(info.Disk()->Drive(), "D:");
}

TEST_F(SystemInfoTest, ClearKeepsTheFlags) {
    TOrdex_SystemInfo info(nullptr, Machine());
    info.RefreshData({soOS, soCPU});
    info.Clear();
    // Clearing does not return the aggregate to its state after construction: the data flags and
    // the completed mark both stay, so neither tells whether values are still held.
    EXPECT_EQ(Available(info), (TScanObjects{soOS, soCPU}));
    EXPECT_TRUE(info.Refreshed());
}

TEST_F(SystemInfoTest, FileNameIsAPublishedText) {
    TOrdex_SystemInfo info(nullptr, Machine());
    // The property is reachable by its name as well as by its getter, and both must lead to the
    // same text. The call returns true when the name is known.
    EXPECT_TRUE(info.SetStringProperty("FileName", "inventory.sif"));
    EXPECT_EQ(info.FileName(), "inventory.sif");
    EXPECT_EQ(info.GetStringProperty("FileName"), "inventory.sif");
}

TEST_F(SystemInfoTest, OwnerFreesTheAggregate) {
    core::TComponent form(nullptr);
    // The form owns the aggregate created here, so the returned pointer is for use only and must
    // not be deleted by the caller.
    auto* info = form.Create<TOrdex_SystemInfo>(Machine());
    info->SetName("Ordex_SystemInfo");
    info->RefreshData(kAllScanObjects);
    EXPECT_EQ(form.FindComponent("Ordex_SystemInfo"), info);
}

}  // namespace
}  // namespace inventory
