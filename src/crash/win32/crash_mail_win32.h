#pragma once
// Hands the report and the dump to the user's own mail program (Simple MAPI), with a progress
// dialog while the mail program takes them. Without a mail program the crash folder is opened
// in Explorer with the report selected, so the user can attach the files by hand.
#include <windows.h>

#include <string>

namespace crash::win32 {

enum class TSendOutcome { Sent, Cancelled, FolderShown };

TSendOutcome SendReport(HWND owner, const std::wstring& report, const std::wstring& dump,
                        const std::string& recipient, const std::string& title,
                        const std::string& sendingText);

// Explorer on the folder with the file selected; false when Explorer could not be started.
bool ShowInFolder(const std::wstring& file);

}  // namespace crash::win32
