// qinfo: refreshes the collectors of the areas named on the command line and prints every published
// property as JSON, from the real machine (Windows) or a captured machine folder (--machine DIR).
// --capture DIR (Windows) writes what the run read into such a folder.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json_writer.h"
#include "inventory/cpu.h"
#include "inventory/operating_system.h"
#include "inventory/os/os_folders.h"
#include "inventory/os/os_snapshot.h"
#include "platform/capture/processor_capture.h"
#include "platform/fake/captured_machine.h"
#include "platform/machine_capture.h"
#include "qinfo/cpu_json.h"
#include "qinfo/os_json.h"
#ifdef _WIN32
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
    "usage: qinfo AREA... [--updates] [--machine DIR] [--capture DIR]\n"
    "       qinfo cpu --cpuid-dump FILE\n"
    "  os             operating-system collector\n"
    "  cpu            processor collector\n"
    "  --updates      also list installed updates and hotfixes\n"
    "  --cpuid-dump FILE  decode a CPUID register dump alone (no clock, registry or system figures)\n"
    "  --machine DIR  read a captured machine instead of this one\n"
    "  --capture DIR  write the registry keys, WMI rows and system answers read into DIR (Windows)\n";

std::optional<Options> ParseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--machine" || a == "--capture") && i + 1 < argc) {
            (a == "--machine" ? o.machine : o.capture) = argv[++i];
        } else if (a == "--cpuid-dump" && i + 1 < argc) {
            o.cpuidDump = argv[++i];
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

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The processor files of a captured machine. Processors from index 32 on cannot be pinned one at a
// time, so the dump holds at most the first 32.
bool WriteProcessorCapture(const std::filesystem::path& dir, platform::IProcessor& processor,
                           std::uint32_t logicalProcessors) {
    constexpr std::uint32_t kPinnable = 32;
    bool ok = true;
    for (const auto& [name, bytes] :
         platform::CaptureProcessor(processor, std::min(logicalProcessors, kPinnable))) {
        ok = WriteFile(dir / name, bytes) && ok;
    }
    return ok;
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
        if (!platform::fake::LoadCapturedMachine(*fake, *options.machine)) {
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

    std::optional<platform::RecordingRegistry> registry;
    std::optional<platform::RecordingWmi> wmi;
    std::optional<platform::RecordingAutomation> automation;
    if (options.capture) {
        registry.emplace(*p.registry);
        p.registry = &*registry;
        if (p.wmi) {
            wmi.emplace(*p.wmi);
            p.wmi = &*wmi;
        }
        if (p.automation) {
            automation.emplace(*p.automation);
            p.automation = &*automation;
        }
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

    if (options.capture) {
        const std::filesystem::path dir(*options.capture);
        bool ok = WriteFile(dir / "registry" / "captured.reg", platform::WriteRegFile(registry->Capture()));
        if (wmi) {
            for (const auto& [key, rows] : wmi->answered) {
                ok = WriteFile(dir / platform::WmiFilePath(key.first, key.second),
                               platform::FormatWmiRows(rows)) &&
                     ok;
            }
        }
        if (p.os) {
            ok = WriteFile(dir / "os.txt",
                           platform::FormatOsInfo(
                               *p.os, *p.environment, p.files, p.versions, inventory::FolderCsidls(),
                               automation ? automation->dates : std::map<std::string, double>{})) &&
                 ok;
        }
        if (wantCpu && p.processor) {
            ok = WriteProcessorCapture(dir, *p.processor,
                                       p.os ? p.os->NativeSystemInfo().numberOfProcessors : 1) &&
                 ok;
        }
        if (!ok) {
            std::fprintf(stderr, "qinfo: could not write the capture to %s\n", options.capture->c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = ParseArgs(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        return Run(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qinfo: %s\n", e.what());
        return 1;
    }
}
