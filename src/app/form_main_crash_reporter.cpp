// Crash reporting: the reporter of the process learns where its files go, the program version
// and whether anybody is there to answer its dialog.
#include "app/device_argument.h"
#include "app/form_main.h"
#include "app/version_label.h"
#include "crash/crash_files.h"

namespace app {

void TFormMain::ConfigureCrashReporter() {
    if (CrashReporter == nullptr) {
        return;
    }
    crash::TCrashSettings settings;
    // FormCreate finds the data folder first; it is looked up here only when called on its own.
    const std::string appData = AppDataDir.empty() ? BuildAppDataDir() : AppDataDir;
    if (!appData.empty()) {
        settings.folder = appData + crash::kCrashFolderName;
    }
    if (platform_.versions != nullptr) {
        if (const auto version = platform_.versions->FileVersionOf("")) {
            settings.programVersion = VersionNumberText(*version);
        }
    }
    settings.unattended = !FindDeviceArgument(arguments_).empty();
    CrashReporter->Configure(settings);
}

}  // namespace app
