/*
 * Records what one run reads from a platform and writes it out as a folder of files. Constructing
 * the recorder swaps the caller's interface pointers for recorders, the run then reads through
 * them, and WriteFolder turns what they kept into files. WriteFolder therefore belongs after the
 * run, and any AddFile call before it.
 */
#include "platform/capture/machine_writer.h"

#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "core/log.h"
#include "platform/capture/os_info_text.h"
#include "platform/reg_file.h"

namespace platform::capture {
namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    // The error code is not looked at, because a folder that can't be made shows up as a failed
    // stream below.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the stream test that follows also sees a write that failed
    // late, such as on a full disk.
    out.close();
    if (!out) {
        core::log::Warning("Captured machine: writing", path.string() + " could not be written");
        return false;
    }
    return true;
}

}  // namespace

MachineRecorder::MachineRecorder(Platform& platform) : registry_(*platform.registry) {
    platform.registry = &registry_;
    if (platform.wmi) {
        wmi_.emplace(*platform.wmi);
        platform.wmi = &*wmi_;
    }
    if (platform.automation) {
        automation_.emplace(*platform.automation);
        platform.automation = &*automation_;
    }
    if (platform.machine) {
        machine_.emplace(*platform.machine);
        platform.machine = &*machine_;
    }
    // Copied last so that the copy holds the recorder pointers; os.txt and machine.txt are
    // formatted through it.
    platform_ = platform;
}

bool MachineRecorder::WriteFolder(const std::filesystem::path& folder, const std::vector<int>& csidls) const {
    bool ok = WriteFile(folder / "registry" / "captured.reg", WriteRegFile(registry_.Capture()));
    if (wmi_) {
        for (const auto& [key, rows] : wmi_->answered) {
            // WriteFile stands left of && so that it runs even after an earlier failure; one bad
            // file doesn't stop the others.
            ok = WriteFile(folder / WmiFilePath(key.first, key.second), FormatWmiRows(rows)) && ok;
        }
    }
    if (platform_.os && platform_.environment) {
        const std::map<std::string, double> dates =
            automation_ ? automation_->dates : std::map<std::string, double>{};
        ok = WriteFile(folder / "os.txt", FormatOsInfo(*platform_.os, *platform_.environment, platform_.files,
                                                       platform_.versions, csidls, dates)) &&
             ok;
    }
    MachineTextSource machine;
    machine.machine = platform_.machine;
    machine.deviceClasses = machine_ ? machine_->DeviceClasses() : std::set<std::string>{};
    machine.clock = platform_.clock;
    machine.registryWriteTimes = registry_.WriteTimes();
    ok = WriteFile(folder / "machine.txt", FormatMachineInfo(machine)) && ok;
    for (const auto& [path, bytes] : files_) {
        ok = WriteFile(folder / std::filesystem::u8path(path), bytes) && ok;
    }
    return ok;
}

void MachineRecorder::AddFile(std::string relativePath, std::string bytes) {
    files_.emplace_back(std::move(relativePath), std::move(bytes));
}

}  // namespace platform::capture
