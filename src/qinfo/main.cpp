// qinfo: refreshes the collectors of the areas named on the command line and prints every published
// property as JSON, from the real machine (Windows) or a captured machine folder (--machine DIR).
// --capture DIR (Windows) writes what the run read into such a folder. `smbios --from-dump FILE` decodes
// an SMBIOS table file without any machine.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json_writer.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "inventory/operating_system.h"
#include "inventory/os/os_folders.h"
#include "inventory/os/os_snapshot.h"
#include "platform/fake/captured_machine.h"
#include "platform/machine_capture.h"
#include "platform/firmware_capture.h"
#include "qinfo/machine_json.h"
#include "qinfo/os_json.h"
#include "qinfo/smbios_dump_command.h"
#ifdef _WIN32
#include "platform/win32/make_platform.h"
#endif

namespace {

struct Options {
    std::vector<std::string> areas;
    std::optional<std::string> machine;
    std::optional<std::string> capture;
    std::optional<std::string> fromDump;
    std::optional<std::string> smbiosVersion;
    bool updates = false;
};

constexpr const char* kUsage =
    "usage: qinfo os|machine|smbios [--updates] [--machine DIR] [--capture DIR]\n"
    "       qinfo smbios --from-dump FILE [--smbios-version X.Y[.Z]]\n"
    "  os             operating-system collector\n"
    "  machine        machine collector with BIOS, SMBIOS and TPM\n"
    "  smbios         SMBIOS tables\n"
    "  --from-dump FILE  decode an SMBIOS table file: a dump with its entry point at 0 (dmidecode\n"
    "                 --dump-bin), the raw block of the Windows firmware-table call, or a bare table\n"
    "  --smbios-version  version of a bare table (default 3.0)\n"
    "  --updates      also list installed updates and hotfixes\n"
    "  --machine DIR  read a captured machine instead of this one\n"
    "  --capture DIR  write the registry keys, WMI rows and system answers read into DIR (Windows)\n";

std::optional<Options> ParseArgs(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--machine" || a == "--capture") && i + 1 < args.size()) {
            (a == "--machine" ? o.machine : o.capture) = args[++i];
        } else if (a == "--from-dump" && i + 1 < args.size()) {
            o.fromDump = args[++i];
        } else if (a == "--smbios-version" && i + 1 < args.size()) {
            o.smbiosVersion = args[++i];
        } else if (a == "--updates") {
            o.updates = true;
        } else if (a == "os" || a == "smbios" || a == "machine") {
            o.areas.push_back(a);
        } else {
            return std::nullopt;
        }
    }
    if (o.areas.empty()) {
        return std::nullopt;
    }
    return o;
}

bool Wants(const Options& options, std::string_view area) {
    return std::find(options.areas.begin(), options.areas.end(), area) != options.areas.end();
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int Run(const Options& options) {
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
    std::optional<platform::RecordingFirmware> firmware;
    if (options.capture) {
        if (p.firmware) {
            firmware.emplace(*p.firmware);
            p.firmware = &*firmware;
        }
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

    core::JsonWriter json;
    json.BeginObject();
    if (Wants(options, "os")) {
        inventory::InitOSSnapshot(p);
        inventory::TOrdex_OperatingSystem os(nullptr, p);
        os.SetName("OperatingSystem");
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
        qinfo::WriteMachine(json, machine, p.firmware);
        json.EndObject();
    }
    if (Wants(options, "smbios")) {
        qinfo::WriteMachineSmbios(json, p);
    }
    json.EndObject();
    std::fwrite(json.Text().data(), 1, json.Text().size(), stdout);

    if (options.capture) {
        const std::filesystem::path dir = core::PathFromUtf8(*options.capture);
        bool ok = WriteFile(dir / "registry" / "captured.reg", platform::WriteRegFile(registry->Capture()));
        if (wmi) {
            for (const auto& [key, rows] : wmi->answered) {
                ok = WriteFile(dir / platform::WmiFilePath(key.first, key.second),
                               platform::FormatWmiRows(rows)) &&
                     ok;
            }
        }
        if (firmware) {
            ok = firmware->WriteTo(dir) && ok;
        }
        if (p.os) {
            ok = WriteFile(dir / "os.txt",
                           platform::FormatOsInfo(
                               *p.os, *p.environment, p.files, p.versions, inventory::FolderCsidls(),
                               automation ? automation->dates : std::map<std::string, double>{})) &&
                 ok;
        }
        if (!ok) {
            std::fprintf(stderr, "qinfo: could not write the capture to %s\n", options.capture->c_str());
            return 1;
        }
    }
    return 0;
}

int RunWithArguments(const std::vector<std::string>& args) {
    const auto options = ParseArgs(args);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        if (options->fromDump) {
            return qinfo::RunSmbiosFromDump(*options->fromDump, options->smbiosVersion);
        }
        return Run(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qinfo: %s\n", e.what());
        return 1;
    }
}

}  // namespace

#ifdef _WIN32
// Arguments arrive as UTF-16 so that folder and file names outside the ANSI code page survive.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view arg(argv[i]);
        args.push_back(core::Utf16ToUtf8(std::u16string(arg.begin(), arg.end())));
    }
    return RunWithArguments(args);
}
#else
int main(int argc, char** argv) {
    return RunWithArguments(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
