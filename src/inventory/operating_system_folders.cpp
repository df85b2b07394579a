// Folder list of the operating-system collector: "key=path" lines.
#include <array>
#include <utility>

#include "core/text.h"
#include "inventory/operating_system.h"
#include "inventory/os/os_folders.h"

namespace inventory {
namespace {

using platform::RegRoot;
using Pair = std::pair<std::string_view, std::string_view>;

// Folder values of the Windows CurrentVersion key (that is where Windows keeps them).
constexpr std::array<Pair, 7> kCurrentVersionFolders = {{
    {"CommonFiles", "CommonFilesDir"},
    {"ProgramFiles", "ProgramFilesDir"},
    {"Device", "DevicePath"},
    {"OtherDevice", "OtherDevicePath"},
    {"Media", "MediaPath"},
    {"Config", "ConfigPath"},
    {"Wallpaper", "WallPaperDir"},
}};

// Another user's folders, from the names Explorer records under that user's hive.
constexpr std::array<Pair, 41> kShellFolderValues = {{
    {"AppData", "APPDATA"},
    {"CommonDesktopDir", "COMMON DESKTOP DIRECTORY"},
    {"CommonAltStartUp", "COMMON ALTSTARTUP"},
    {"RecycleBin", "BITBUCKET"},
    {"CDBurnArea", "CD BURNING"},
    {"CommonAppData", "COMMON APPDATA"},
    {"CommonPrograms", "COMMON PROGRAMS"},
    {"CommonStartMenu", "COMMON START MENU"},
    {"CommonStartup", "COMMON STARTUP"},
    {"CommonFavorites", "COMMON FAVORITES"},
    {"CommonMusic", "COMMONMUSIC"},
    {"CommonPictures", "COMMONPICTURES"},
    {"CommonVideo", "COMMONVIDEO"},
    {"CommonDocuments", "COMMON DOCUMENTS"},
    {"CommonDesktop", "COMMON DESKTOP"},
    {"Cookies", "COOKIES"},
    {"Controls", "CONTROLS"},
    {"Desktop", "DESKTOP"},
    {"DesktopDir", "DESKTOP DIRECTORY"},
    {"Favorites", "FAVORITES"},
    {"Drives", "DRIVES"},
    {"Fonts", "FONTS"},
    {"History", "HISTORY"},
    {"Internet", "INTERNET"},
    {"InternetCache", "CACHE"},
    {"LocalAppData", "LOCAL APPDATA"},
    {"MyMusic", "MY MUSIC"},
    {"MyPictures", "MY PICTURES"},
    {"MyVideo", "MY VIDEO"},
    {"NetWork", "NETWORK"},
    {"NetHood", "NETHOOD"},
    {"MyDocuments", "PERSONAL"},
    {"Personal", "PERSONAL"},
    {"PrintHood", "PRINTHOOD"},
    {"Printers", "PRINTERS"},
    {"Programs", "PROGRAMS"},
    {"Recent", "RECENT"},
    {"SendTo", "SENDTO"},
    {"StartMenu", "START MENU"},
    {"StartUp", "STARTUP"},
    {"Templates", "TEMPLATES"},
}};

// Pairs an output key with the Windows shell's CSIDL number for that folder. The numbers are
// decimal here, while the Windows headers give them in hex: 26 for AppData is 0x001a there.
struct CsidlFolder {
    std::string_view key;
    int csidl;
};

// The order here is the order of the output lines. A number may appear twice, as 5 does for
// MyDocuments and Personal, which gives two lines with the same path. The key "Desktop" must keep
// its spelling, since ReadFolders looks for it to work out the profile folder.
constexpr std::array<CsidlFolder, 49> kCsidlFolders = {{
    {"AdminTools", 48},
    {"AltStartup", 29},
    {"AppData", 26},
    {"CDBurnArea", 59},
    {"CommonAdminTools", 47},
    {"CommonDesktopDir", 25},
    {"CommonAltStartUp", 30},
    {"CommonAppData", 35},
    {"CommonDocuments", 46},
    {"CommonFavorites", 31},
    {"CommonMusic", 53},
    {"CommonPictures", 54},
    {"CommonStartMenu", 22},
    {"CommonStartup", 24},
    {"CommonTemplates", 45},
    {"CommonVideo", 55},
    {"Cookies", 33},
    {"Controls", 3},
    {"Desktop", 0},
    {"DesktopDir", 16},
    {"Favorites", 6},
    {"Drives", 17},
    {"Fonts", 20},
    {"History", 34},
    {"Internet", 1},
    {"InternetCache", 32},
    {"LocalAppData", 28},
    {"NetWork", 18},
    {"NetHood", 19},
    {"MyDocuments", 5},
    {"MyMusic", 13},
    {"MyPictures", 39},
    {"MyVideo", 14},
    {"Personal", 5},
    {"PrintHood", 27},
    {"Printers", 4},
    {"Programs", 2},
    {"Profile", 40},
    {"Profiles", 62},
    {"ProgramFiles", 38},
    {"ProgramFilesCommon", 43},
    {"RecycleBin", 10},
    {"Recent", 8},
    {"SendTo", 9},
    {"StartMenu", 11},
    {"StartUp", 7},
    {"System", 37},
    {"Windows", 36},
    {"Templates", 21},
}};

// An empty path still gives a line, so a missing TEMP variable shows as "Temp=" and the key is not
// lost.
std::string Line(std::string_view key, std::string_view path) {
    return std::string(key) + "=" + std::string(path);
}

}  // namespace

// Returns the numbers in table order with repeats kept, so 5 comes out twice. Taking them from the
// table keeps the result in step with what ReadFolders asks the shell for.
std::vector<int> FolderCsidls() {
    std::vector<int> out;
    for (const auto& f : kCsidlFolders) {
        out.push_back(f.csidl);
    }
    return out;
}

// Appends to data_.folders without emptying it, so the list has to be empty beforehand. It needs
// data_.majorVersion, LoggedUser() and SID() to be set already and uses the registry and
// environment parts without a null check; os and files may be null, which leaves paths empty or
// lines out.
void TOrdex_OperatingSystem::ReadFolders() {
    const auto& reg = *Platform().registry;
    const auto& env = *Platform().environment;
    for (const auto& [key, value] : kCurrentVersionFolders) {
        data_.folders.push_back(
            Line(key, platform::ReadString(reg, RegRoot::LocalMachine,
                                           "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", value)
                          .value_or("")));
    }
    // Windows 2000 is version 5.0, so this covers NT 4 and the 9x line, and also a version still
    // at 0.
    if (data_.majorVersion < 5) {
        data_.folders.push_back(Line("Windows", env.WindowsDirectory()));
        data_.folders.push_back(Line("System", Platform().os ? Platform().os->SystemDirectory() : ""));
        data_.folders.push_back(Line("Temp", env.GetVariable("TEMP").value_or("")));
    }
    std::string desktop;
    // Both conditions are needed: the names must differ, and the SID must be known because it
    // names the user's key under HKEY_USERS. Otherwise the shell is asked, which answers for the
    // process's own account.
    if (!core::SameText(LoggedUser(), env.UserName()) && !SID().empty()) {
        // Another user's session: the running process cannot ask the shell for that user's folders.
        constexpr std::string_view kShellFolders =
            "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
        // kShellFolders begins with a backslash, which here separates the SID from the path:
        // "S-1-5-21-7" becomes "S-1-5-21-7\Software\Microsoft\Windows" and so on.
        const std::string userKey = SID() + std::string(kShellFolders);
        for (const auto& [key, value] : kShellFolderValues) {
            auto path = platform::ReadString(reg, RegRoot::Users, userKey, value);
            if (!path) {
                // The machine-wide key is the second choice, of use above all for the COMMON
                // values. Only an optional without a value leads here; an empty string counts as
                // found.
                path = platform::ReadString(reg, RegRoot::LocalMachine, kShellFolders, value);
            }
            data_.folders.push_back(Line(key, path.value_or("")));
            if (key == "Desktop") {
                desktop = path.value_or("");
            }
        }
    } else {
        const auto* files = Platform().files;
        for (const auto& f : kCsidlFolders) {
            const std::string path = files ? files->SpecialFolder(f.csidl).value_or("") : std::string();
            data_.folders.push_back(Line(f.key, path));
            if (f.key == "Desktop") {
                desktop = path;
            }
        }
        // The known-folder calls exist since Windows Vista, version 6, so 2000 and XP at version 5
        // get neither these two lines nor the extra ones for versions below 5.
        if (data_.majorVersion > 5 && Platform().os) {
            data_.folders.push_back(
                Line("Programs64",
                     Platform().os->KnownFolderPath(platform::KnownFolder::ProgramFilesX64).value_or("")));
            data_.folders.push_back(
                Line("Programs32",
                     Platform().os->KnownFolderPath(platform::KnownFolder::ProgramFilesX86).value_or("")));
        }
    }
    // Takes the parent of the desktop folder as the profile: "C:\WINNT\Profiles\ann\Desktop" gives
    // "C:\WINNT\Profiles\ann". A desktop path without a backslash is used whole, and an empty one
    // gives "Profile=".
    if (data_.majorVersion < 5) {
        const auto slash = desktop.rfind('\\');
        data_.folders.push_back(
            Line("Profile", slash == std::string::npos ? desktop : desktop.substr(0, slash)));
    }
}

}  // namespace inventory
