// qinfo: refreshes the collectors of the areas named on the command line and prints every published
// property as JSON, from the real machine (Windows) or a captured machine folder (--machine DIR).
// --capture DIR (Windows) writes what the run read into such a folder. --log FILE (or the environment
// variable QUILLON_LOG=FILE) writes the diagnostics log, where errors swallowed on the way show up.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json_writer.h"
#include "core/log.h"
#include "core/log_switch.h"
#include "inventory/operating_system.h"
#include "inventory/os/os_folders.h"
#include "inventory/os/os_snapshot.h"
#include "platform/capture/captured_machine.h"
#include "platform/capture/machine_writer.h"
#include "inventory/cpu.h"
#include "platform/capture/processor_capture.h"
#include "qinfo/cpu_json.h"
#include "qinfo/os_json.h"
#ifdef _WIN32
#include "platform/win32/debug_output_log.h"
#include "platform/win32/make_platform.h"
#endif

namespace {

struct Options {
    std::vector<std::string> areas;
    std::optional<std::string> machine;
    std::optional<std::string> capture;
    std::optional<std::string> cpuidDump;
    bool updates = false;
};

constexpr const char* kUsage =
    "usage: qinfo AREA... [--updates] [--machine DIR] [--capture DIR] [--log FILE]\n"
    "       qinfo cpu --cpuid-dump FILE\n"
    "  os             operating-system collector\n"
    "  cpu            processor collector\n"
    "  --updates      also list installed updates and hotfixes\n"
    "  --cpuid-dump FILE  decode a CPUID register dump alone (no clock, registry or system figures)\n"
    "  --machine DIR  read a captured machine instead of this one\n"
    "  --capture DIR  write the registry keys, WMI rows and system answers read into DIR (Windows)\n"
    "  --log FILE     append the diagnostics log to FILE (also: environment variable QUILLON_LOG)\n";

// The log switch is taken out before, by StartLog.
std::optional<Options> ParseArgs(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--machine" || a == "--capture") && i + 1 < args.size()) {
            (a == "--machine" ? o.machine : o.capture) = args[++i];
        } else if (a == "--cpuid-dump" && i + 1 < args.size()) {
            o.cpuidDump = args[++i];
        } else if (a == "--updates") {
            o.updates = true;
        } else if (a == "os" || a == "cpu") {
            o.areas.push_back(a);
        } else {
            return std::nullopt;
        }
    }
    if (o.areas.empty() || (o.cpuidDump && (o.machine || o.capture))) {
        return std::nullopt;
    }
    return o;
}

void StartLog(std::vector<std::string>& args) {
#ifdef _WIN32
    const auto log = platform::win32::StartDiagnosticsLog(args);
#else
    const char* environment = std::getenv(std::string(core::log::kLogEnvironmentVariable).c_str());
    const auto log = core::log::StartFromSwitchOrEnvironment(
        args, environment ? std::optional<std::string>(environment) : std::nullopt);
#endif
    if (log.file && !log.opened) {
        std::fprintf(stderr, "qinfo: cannot open the log file %s\n", log.file->c_str());
    }
}

// A register dump decoded alone: the processor collector over an empty machine.
int RunCpuidDump(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "qinfo: cannot read %s\n", file.c_str());
        return 1;
    }
    const std::string text(std::istreambuf_iterator<char>(in), {});
    const auto dump = platform::ParseCpuidDump(text);
    if (dump.processors.empty()) {
        std::fprintf(stderr, "qinfo: no CPUID register dump in %s\n", file.c_str());
        return 1;
    }
    platform::fake::FakePlatform empty;
    inventory::TOrdex_CPU cpu(nullptr, empty.Get());
    cpu.SetName("CPU");
    cpu.RefreshFromDump(dump);
    core::JsonWriter json;
    json.BeginObject();
    json.BeginObject("CPU");
    qinfo::WriteCpu(json, cpu);
    json.EndObject();
    json.EndObject();
    std::fwrite(json.Text().data(), 1, json.Text().size(), stdout);
    return 0;
}

int Run(const Options& options) {
    if (options.cpuidDump) {
        return RunCpuidDump(*options.cpuidDump);
    }
    std::unique_ptr<platform::fake::FakePlatform> fake;
#ifdef _WIN32
    std::unique_ptr<platform::win32::PlatformOwner> real;
#endif
    platform::Platform p;
    if (options.machine) {
        fake = std::make_unique<platform::fake::FakePlatform>();
        if (!platform::capture::LoadCapturedMachine(*fake, *options.machine)) {
            std::fprintf(stderr, "qinfo: no captured machine in %s\n", options.machine->c_str());
            return 1;
        }
        p = fake->Get();
    } else {
#ifdef _WIN32
        real = platform::win32::MakeWin32Platform();
        p = real->Get();
#else
        std::fputs("qinfo: this build reads captured machines only; use --machine DIR\n", stderr);
        return 2;
#endif
    }

    // Installed before anything reads through p, so the capture holds every read.
    std::optional<platform::capture::MachineRecorder> recorder;
    if (options.capture) {
        recorder.emplace(p);
    }

    const bool wantOs = std::find(options.areas.begin(), options.areas.end(), "os") != options.areas.end();
    const bool wantCpu = std::find(options.areas.begin(), options.areas.end(), "cpu") != options.areas.end();
    inventory::InitOSSnapshot(p);
    core::JsonWriter json;
    json.BeginObject();
    if (wantOs) {
        inventory::TOrdex_OperatingSystem os(nullptr, p);
        os.SetName("OperatingSystem");
        os.SetDetectUpdatesAndHotfixes(options.updates);
        os.RefreshData(inventory::kAllScanObjects);
        json.BeginObject("OperatingSystem");
        qinfo::WriteIdentity(json, os);
        qinfo::WriteOperatingSystem(json, os);
        json.EndObject();
    }
    if (wantCpu) {
        inventory::TOrdex_CPU cpu(nullptr, p);
        cpu.SetName("CPU");
        cpu.RefreshData(inventory::kAllScanObjects);
        json.BeginObject("CPU");
        qinfo::WriteIdentity(json, cpu);
        qinfo::WriteCpu(json, cpu);
        json.EndObject();
    }
    json.EndObject();
    std::fwrite(json.Text().data(), 1, json.Text().size(), stdout);

    if (recorder && wantCpu && p.processor) {
        // Processors from index 32 on cannot be pinned one at a time, so the dump holds at most 32.
        constexpr std::uint32_t kPinnable = 32;
        const std::uint32_t count = p.os ? p.os->NativeSystemInfo().numberOfProcessors : 1;
        for (auto& [name, bytes] : platform::capture::CaptureProcessor(*p.processor, std::min(count, kPinnable))) {
            recorder->AddFile(name, std::move(bytes));
        }
    }
    if (recorder && !recorder->WriteFolder(*options.capture, inventory::FolderCsidls())) {
        std::fprintf(stderr, "qinfo: could not write the capture to %s\n", options.capture->c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    StartLog(args);
    const auto options = ParseArgs(args);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        return Run(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qinfo: %s\n", e.what());
        core::log::Error("qinfo: refreshing and printing the collectors", e.what());
        return 1;
    }
}
