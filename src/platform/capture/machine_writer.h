#pragma once
// Writes a captured-machine folder (layout in tests/machines/README.md) from what one run read: the
// recorders sit in front of the registry, WMI and automation of a platform while the run reads
// through it, then the folder is written from them and from the operating-system answers.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/capture/machine_capture.h"
#include "platform/capture/machine_info_text.h"
#include "platform/platform.h"

namespace platform::capture {

class MachineRecorder {
  public:
    // Points platform.registry (required), platform.wmi, platform.automation and platform.machine at
    // recorders of the previous ones. The recorder must outlive every use of `platform`.
    explicit MachineRecorder(Platform& platform);
    MachineRecorder(const MachineRecorder&) = delete;
    MachineRecorder& operator=(const MachineRecorder&) = delete;

    // registry/captured.reg, wmi/<namespace>/<Class>.txt per class answered, os.txt (with the shell
    // folders of the CSIDL numbers `csidls`) and machine.txt. False when a file could not be written.
    bool WriteFolder(const std::filesystem::path& folder, const std::vector<int>& csidls) const;

    // A further file of the folder (path relative to it), written by WriteFolder: the raw answers of
    // areas that capture themselves, such as the processor's register dump.
    void AddFile(std::string relativePath, std::string bytes);

  private:
    RecordingRegistry registry_;
    std::optional<RecordingWmi> wmi_;
    std::optional<RecordingAutomation> automation_;
    std::optional<RecordingMachineInfo> machine_;
    Platform platform_;  // with the recorders in place
    std::vector<std::pair<std::string, std::string>> files_;
};

}  // namespace platform::capture
