#pragma once
// The crash reporter as the main window sees it: configured once at start, given the dialog
// texts whenever a language is applied. The Windows implementation lives in crash/win32.
#include <string>

#include "crash/crash_dialog.h"

namespace crash {

// Where reports go when the user asks to send one; the mail program fills in the rest.
inline constexpr char kCrashReportRecipient[] = "support@brevant.de";

struct TCrashSettings {
    std::string folder;  // the per-user data folder's "Crashes\" (with trailing backslash)
    std::string programVersion;
    // The scheduled check (DEVICE=): nobody is there to answer a dialog; the files are written
    // and the program ends with a non-zero exit code.
    bool unattended = false;
    std::string mailRecipient = kCrashReportRecipient;
};

class ICrashReporter {
  public:
    virtual ~ICrashReporter() = default;
    // Installs the handlers (once; later calls only update the settings).
    virtual void Configure(const TCrashSettings& settings) = 0;
    virtual void SetTexts(const TCrashTexts& texts) = 0;
};

}  // namespace crash
