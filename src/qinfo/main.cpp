// qinfo: refreshes the collectors of the areas named on the command line and prints every published
// property as JSON, from the real machine (Windows) or a captured machine folder (--machine DIR).
// --capture DIR (Windows) writes what the run read into such a folder. `smbios --from-dump FILE` decodes
// an SMBIOS table file and `cpu --cpuid-dump FILE` a CPUID register dump without any machine.
// --log FILE (or the environment variable QUILLON_LOG=FILE) writes the diagnostics log, where errors
// swallowed on the way show up.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_writer.h"
#include "core/log.h"
#include "core/log_switch.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "inventory/cpu.h"
#include "inventory/display.h"
#include "inventory/machine.h"
#include "inventory/memory.h"
#include "inventory/operating_system.h"
#include "inventory/os/os_folders.h"
#include "inventory/os/os_snapshot.h"
#include "platform/capture/captured_machine.h"
#include "platform/capture/display_capture.h"
#include "platform/capture/firmware_capture.h"
#include "platform/capture/machine_writer.h"
#include "platform/capture/memory_capture.h"
#include "platform/capture/processor_capture.h"
#include "platform/linux/linux_processor.h"
#include "qinfo/cpu_json.h"
#include "qinfo/display_json.h"
#include "qinfo/machine_json.h"
#include "qinfo/memory_json.h"
#include "qinfo/os_json.h"
#include "qinfo/pages_json.h"
#include "qinfo/smbios_dump_command.h"
#include "qinfo/volumes_json.h"
#include "platform/capture/volumes_capture.h"
#include "inventory/disk.h"
#include "qinfo/storage_json.h"
#include "inventory/storage.h"
#include "platform/capture/device_capture.h"
#ifdef _WIN32
#include "platform/win32/debug_output_log.h"
#include "platform/win32/make_platform.h"
#endif

namespace {

// What one command line asks for, filled by ParseArgs and only read afterwards. An empty optional
// means the switch was not given, so Run and RunWithArguments use the optionals themselves as
// flags.
struct Options {
    std::vector<std::string> areas;
    std::optional<std::string> machine;
    std::optional<std::string> capture;
    std::optional<std::string> cpuidDump;
    std::optional<std::string> fromDump;
    std::optional<std::string> smbiosVersion;
    bool updates = false;
};

// Printed to stderr with exit code 2 whenever ParseArgs returns nullopt. It is plain text with no
// tie to the parser, so a new switch or area has to be added here as well.
constexpr const char* kUsage =
    "usage: qinfo AREA... [--updates] [--machine DIR] [--capture DIR] [--log FILE]\n"
    "       qinfo smbios --from-dump FILE [--smbios-version X.Y[.Z]]\n"
    "       qinfo cpu --cpuid-dump FILE\n"
    "  os             operating-system collector\n"
    "  machine        machine collector with BIOS, SMBIOS and TPM\n"
    "  smbios         SMBIOS tables\n"
    "  cpu            processor collector\n"
    "  volumes        logical drives: kind, file system, label, serial, capacity, free space\n"
    "  display        display adapters and GPU engines\n"
    "  storage        physical drives: identity, details, SMART or NVMe health, verdict\n"
    "  memory         memory collector: physical memory, commit, address space, kernel pools\n"
    "  pages          the System, Processor and Memory pages as the window fills them: each value\n"
    "                 with its title\n"
    "  --from-dump FILE  decode an SMBIOS table file: a dump with its entry point at 0 (dmidecode\n"
    "                 --dump-bin), the raw block of the Windows firmware-table call, or a bare table\n"
    "  --smbios-version  version of a bare table (default 3.0)\n"
    "  --cpuid-dump FILE  decode a CPUID register dump alone (no clock, registry or system figures)\n"
    "  --updates      also list installed updates and hotfixes\n"
    "  --machine DIR  read a captured machine instead of this one\n"
    "  --capture DIR  write the registry keys, WMI rows, firmware tables and system answers read into DIR\n"
    "                 (Windows)\n"
    "                 (with display: also the device-setup and kernel graphics answers)\n"
    "  --log FILE     append the diagnostics log to FILE (also: environment variable QUILLON_LOG)\n";

// The only area words ParseArgs accepts. Run compares the same spellings through Wants, so a new
// area needs an entry here and a block there; with the entry alone it would be accepted and print
// nothing.
constexpr std::string_view kAreas[] = {"os",      "machine", "smbios", "cpu",  "volumes",
                                       "display", "storage", "memory", "pages"};

// The log switch is taken out before, by StartLog.
std::optional<Options> ParseArgs(const std::vector<std::string>& args) {
    // Each switch that takes a value consumes the next argument through ++i. For {"cpu",
    // "--machine", "m1"}, index 0 adds the area, index 1 matches the switch and moves i to 2 to
    // store "m1", and the loop ends at 3. The reference a stays bound to the switch while i moves
    // on. A switch standing last without its value fails the i + 1 test, falls through to the area
    // lookup and is refused there. When a switch is repeated, the last value wins.
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--machine" || a == "--capture") && i + 1 < args.size()) {
            (a == "--machine" ? o.machine : o.capture) = args[++i];
        } else if (a == "--cpuid-dump" && i + 1 < args.size()) {
            o.cpuidDump = args[++i];
        } else if (a == "--from-dump" && i + 1 < args.size()) {
            o.fromDump = args[++i];
        } else if (a == "--smbios-version" && i + 1 < args.size()) {
            o.smbiosVersion = args[++i];
        } else if (a == "--updates") {
            o.updates = true;
        } else if (std::find(std::begin(kAreas), std::end(kAreas), a) != std::end(kAreas)) {
            o.areas.push_back(a);
        } else {
            return std::nullopt;
        }
    }
    // The two dump switches decode a file without any machine, so they exclude --machine,
    // --capture and each other. An area word is required even with them: "--from-dump FILE" alone
    // gets the usage text.
    const bool fileOnly = o.cpuidDump || o.fromDump;
    if (o.areas.empty() || (fileOnly && (o.machine || o.capture)) || (o.cpuidDump && o.fromDump)) {
        return std::nullopt;
    }
    return o;
}

// Tests presence only, so naming an area twice prints it once, and the order of the words has no
// influence on the order of the output.
bool Wants(const Options& options, std::string_view area) {
    return std::find(options.areas.begin(), options.areas.end(), area) != options.areas.end();
}

// Takes args by reference because the log switch and its value are removed from the list;
// ParseArgs would reject them as unknown. It therefore has to run before ParseArgs.
void StartLog(std::vector<std::string>& args) {
#ifdef _WIN32
    const auto log = platform::win32::StartDiagnosticsLog(args);
#else
    // getenv needs a null-terminated name, hence the temporary string. It returns null for an
    // unset variable, which is passed on as nullopt because a std::string must not be built from
    // null.
    const char* environment = std::getenv(std::string(core::log::kLogEnvironmentVariable).c_str());
    const auto log = core::log::StartFromSwitchOrEnvironment(
        args, environment ? std::optional<std::string>(environment) : std::nullopt);
#endif
    // A log that cannot be opened is reported but does not stop the run or change its exit code.
    if (log.file && !log.opened) {
        std::fprintf(stderr, "qinfo: cannot open the log file %s\n", log.file->c_str());
    }
}

// A register dump decoded alone: the processor collector over an empty machine.
int RunCpuidDump(const std::string& file) {
    // Opened in binary mode so that the text reaches the parser byte for byte, without line-end
    // translation on Windows.
    std::ifstream in(core::PathFromUtf8(file), std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "qinfo: cannot read %s\n", file.c_str());
        return 1;
    }
    const std::string text(std::istreambuf_iterator<char>(in), {});
    const auto dump = platform::ParseCpuidDump(text);
    // A readable file without a single processor in it counts as a failure, so no empty CPU object
    // is printed.
    if (dump.processors.empty()) {
        std::fprintf(stderr, "qinfo: no CPUID register dump in %s\n", file.c_str());
        return 1;
    }
    // The collector needs a platform even though its data comes from the dump. This one is never
    // loaded with a captured machine, and it is declared before the collector so that it outlives
    // it.
    platform::fake::FakePlatform empty;
    inventory::TOrdex_CPU cpu(nullptr, empty.Get());
    cpu.SetName("CPU");
    // Takes the place of the RefreshData call used in Run. The identity values are not written
    // here, so this CPU object lacks the ones Run puts in front.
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

// Picks the platform, wraps its interfaces when capturing, prints the wanted areas in a fixed
// order, and writes the capture last. Returns 0 on success, 1 when a captured machine cannot be
// loaded or the capture cannot be written, and 2 when this build cannot serve the request.
int Run(const Options& options) {
    std::unique_ptr<platform::fake::FakePlatform> fake;
#ifdef _WIN32
    std::unique_ptr<platform::win32::PlatformOwner> real;
#endif
#ifdef QUILLON_LINUX_PROCESSOR
    std::unique_ptr<platform::linux_host::LinuxHost> host;
#endif
    // Holds pointers to interfaces rather than the interfaces themselves. The owners above are
    // declared at function level so that they live until all collectors and recorders using p are
    // gone.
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
#elif defined(QUILLON_LINUX_PROCESSOR)
        // This build describes the processor it runs on; everything else comes from captured machines.
        const bool cpuOnly = std::all_of(options.areas.begin(), options.areas.end(),
                                         [](const std::string& area) { return area == "cpu"; });
        // ParseArgs guarantees at least one area, so all_of never passes on an empty list. "cpu"
        // alone goes on; "cpu memory" is refused as a whole instead of being answered in part.
        if (!cpuOnly || options.capture) {
            std::fputs(
                "qinfo: this build reads only this machine's processor (cpu, without --capture);"
                " use --machine DIR\n",
                stderr);
            return 2;
        }
        host = std::make_unique<platform::linux_host::LinuxHost>();
        p = host->Get();
#else
        std::fputs("qinfo: this build reads captured machines only; use --machine DIR\n", stderr);
        return 2;
#endif
    }

    // Installed before anything reads through p, so the capture holds every read.
    std::optional<platform::capture::RecordingFirmware> firmware;
    // Engaged exactly when --capture was given, which is how the end of the function tells whether
    // there is a folder to write.
    std::optional<platform::capture::MachineRecorder> recorder;
    std::optional<platform::capture::RecordingVolumes> volumes;
    // The pattern for every wrapper below: build the recorder around the current interface, then
    // point p at the recorder, so that collectors made from p later go through it. The order
    // matters, since the recorder must receive the original interface and not itself. p keeps the
    // address of the optional's content, so the optional must not be reset or emplaced again while
    // p is in use. An interface the platform lacks is null and stays unwrapped.
    if (options.capture && p.volumes) {
        volumes.emplace(*p.volumes);
        p.volumes = &*volumes;
    }
    std::optional<platform::capture::RecordingDeviceIo> devices;
    if (options.capture && p.devices) {
        devices.emplace(*p.devices);
        p.devices = &*devices;
    }
    if (options.capture) {
        if (p.firmware) {
            firmware.emplace(*p.firmware);
            p.firmware = &*firmware;
        }
        // Receives p with the volume, device and firmware pointers already redirected to their
        // recorders; the device-setup and graphics pointers are swapped after it.
        recorder.emplace(p);
    }
    std::optional<platform::capture::RecordingDeviceSetup> deviceSetup;
    std::optional<platform::capture::RecordingKernelGraphics> kernelGraphics;
    // Wrapped only when display is wanted. For other areas these two recorders stay empty, and the
    // capture step writes nothing for them.
    if (options.capture && Wants(options, "display") && p.deviceSetup) {
        deviceSetup.emplace(*p.deviceSetup);
        p.deviceSetup = &*deviceSetup;
    }
    if (options.capture && Wants(options, "display") && p.kernelGraphics) {
        kernelGraphics.emplace(*p.kernelGraphics);
        p.kernelGraphics = &*kernelGraphics;
    }

    // One root object receives every area as a member. The order of the blocks below is the order
    // in the output, so "memory os" still prints the operating system first.
    core::JsonWriter json;
    json.BeginObject();
    if (Wants(options, "os")) {
        // Initialised from the same p before the collector is constructed. WritePages does this
        // too, so it runs twice when both os and pages are wanted.
        inventory::InitOSSnapshot(p);
        inventory::TOrdex_OperatingSystem os(nullptr, p);
        os.SetName("OperatingSystem");
        // Set ahead of RefreshData, so that the choice is in place when the collector gathers its
        // data.
        os.SetDetectUpdatesAndHotfixes(options.updates);
        os.RefreshData(inventory::kAllScanObjects);
        json.BeginObject("OperatingSystem");
        qinfo::WriteIdentity(json, os);
        qinfo::WriteOperatingSystem(json, os);
        json.EndObject();
    }
    if (Wants(options, "machine")) {
        inventory::TOrdex_Machine machine(nullptr, p);
        machine.SetName("Machine");
        machine.RefreshData(inventory::kAllScanObjects);
        json.BeginObject("Machine");
        // During a capture p.firmware is already the recording wrapper, so the firmware calls the
        // writer makes directly are recorded like those of the collector.
        qinfo::WriteMachine(json, machine, p.firmware);
        json.EndObject();
    }
    if (Wants(options, "smbios")) {
        // Opens its own "SMBIOS" object, so none is begun here.
        qinfo::WriteMachineSmbios(json, p);
    }
    if (Wants(options, "cpu")) {
        inventory::TOrdex_CPU cpu(nullptr, p);
        cpu.SetName("CPU");
        cpu.RefreshData(inventory::kAllScanObjects);
        json.BeginObject("CPU");
        qinfo::WriteIdentity(json, cpu);
        qinfo::WriteCpu(json, cpu);
        json.EndObject();
    }
    if (Wants(options, "volumes")) {
        inventory::TOrdex_Disk disk(nullptr, p);
        disk.SetName("Volumes");
        disk.RefreshData(inventory::kAllScanObjects);
        json.BeginObject("Volumes");
        // Takes the collector by non-const reference because it moves the selected drive while
        // writing; code added after it must not rely on the earlier selection.
        qinfo::WriteVolumes(json, disk);
        json.EndObject();
    }
    if (Wants(options, "display")) {
        inventory::TOrdex_Display display(nullptr, p);
        display.SetName("Display");
        display.RefreshData(inventory::kAllScanObjects);
        json.BeginObject("Display");
        qinfo::WriteDisplay(json, display);
        json.EndObject();
    }
    if (Wants(options, "storage")) {
        inventory::TOrdex_Storage storage(nullptr, p);
        storage.SetName("Storage");
        storage.RefreshData(inventory::kAllScanObjects);
        json.BeginObject("Storage");
        qinfo::WriteIdentity(json, storage);
        qinfo::WriteStorage(json, storage);
        json.EndObject();
    }
    if (Wants(options, "pages")) {
        json.BeginObject("Pages");
        qinfo::WritePages(json, p);
        json.EndObject();
    }
    if (Wants(options, "memory")) {
        inventory::TOrdex_Memory memory(nullptr, p);
        memory.SetName("Memory");
        memory.RefreshData(inventory::kAllScanObjects);
        json.BeginObject("Memory");
        qinfo::WriteIdentity(json, memory);
        qinfo::WriteMemory(json, memory);
        json.EndObject();
    }
    json.EndObject();
    // Printed before the capture is written, so a capture that fails still leaves the complete
    // JSON on stdout, with exit code 1.
    std::fwrite(json.Text().data(), 1, json.Text().size(), stdout);

    if (!recorder) {
        return 0;
    }
    // Processor and memory answers have no wrapper above. They are queried by separate calls here
    // and handed to the recorder, which must happen before WriteFolder.
    if (Wants(options, "cpu") && p.processor) {
        // Processors from index 32 on cannot be pinned one at a time, so the dump holds at most 32.
        constexpr std::uint32_t kPinnable = 32;
        // With 64 processors the dump covers 32, with 8 it covers 8. Without an operating-system
        // interface the count is unknown and one processor is taken.
        const std::uint32_t count = p.os ? p.os->NativeSystemInfo().numberOfProcessors : 1;
        for (auto& [name, bytes] :
             platform::capture::CaptureProcessor(*p.processor, std::min(count, kPinnable))) {
            recorder->AddFile(name, std::move(bytes));
        }
    }
    if (Wants(options, "memory") && p.memory) {
        recorder->AddFile(platform::capture::kMemoryFile, platform::capture::CaptureMemoryText(*p.memory));
    }
    const std::filesystem::path dir = core::PathFromUtf8(*options.capture);
    // Each later writer is called on the left of && so that it runs even after an earlier failure;
    // "ok && ..." would skip the remaining files. If the firmware fails and the volumes succeed,
    // ok becomes true && false and stays false.
    bool ok = recorder->WriteFolder(dir, inventory::FolderCsidls());
    if (firmware) {
        ok = firmware->WriteTo(dir) && ok;
    }
    if (volumes) {
        ok = volumes->WriteTo(dir) && ok;
    }
    if (deviceSetup) {
        ok = deviceSetup->WriteTo(dir) && ok;
    }
    if (kernelGraphics) {
        ok = kernelGraphics->WriteTo(dir) && ok;
    }
    if (devices) {
        ok = devices->WriteTo(dir) && ok;
    }
    // One message covers a failure of any writer; files written by the others stay in the folder.
    if (!ok) {
        std::fprintf(stderr, "qinfo: could not write the capture to %s\n", options.capture->c_str());
        return 1;
    }
    return 0;
}

// Shared by both entry points, with the program name already removed. Takes its own copy of the
// list because StartLog edits it.
int RunWithArguments(std::vector<std::string> args) {
    StartLog(args);
    const auto options = ParseArgs(args);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Turns an exception from reading or printing into a message and exit code 1. Since the JSON
    // is written only once complete, an exception in a collector leaves stdout empty. The same
    // text goes to the diagnostics log, which StartLog set up earlier.
    try {
        if (options->fromDump) {
            return qinfo::RunSmbiosFromDump(*options->fromDump, options->smbiosVersion);
        }
        if (options->cpuidDump) {
            return RunCpuidDump(*options->cpuidDump);
        }
        return Run(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qinfo: %s\n", e.what());
        core::log::Error("qinfo: refreshing and printing the collectors", e.what());
        return 1;
    }
}

}  // namespace

#ifdef _WIN32
// Arguments arrive as UTF-16 so that folder and file names outside the ANSI code page survive.
int wmain(int argc, wchar_t** argv) {
    // Starts at 1 to leave out the program name. wchar_t is 16 bits wide on Windows, so each unit
    // copies unchanged into the u16string before the conversion to UTF-8.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view arg(argv[i]);
        args.push_back(core::Utf16ToUtf8(std::u16string(arg.begin(), arg.end())));
    }
    return RunWithArguments(std::move(args));
}
#else
// The arguments are passed on as the bytes received; PathFromUtf8 later reads the file and folder
// names among them as UTF-8.
int main(int argc, char** argv) {
    return RunWithArguments(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
