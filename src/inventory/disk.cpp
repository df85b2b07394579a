#include "inventory/disk.h"

#include "core/text.h"

namespace inventory {

std::string DriveOfPath(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') {
        return std::string(path.substr(0, 2));
    }
    if (path.starts_with("\\\\")) {
        // "\\server\share": up to the separator after the share name.
        const auto serverEnd = path.find('\\', 2);
        if (serverEnd == std::string_view::npos) {
            return std::string(path);
        }
        const auto shareEnd = path.find('\\', serverEnd + 1);
        return std::string(path.substr(0, shareEnd));
    }
    return {};
}

void TOrdex_Disk::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    SetDataAvailable(true);
}

void TOrdex_Disk::Clear() {}

void TOrdex_Disk::SetDrive(std::string_view drive) {
    Clear();
    drive_ = std::string(drive);
}

void TOrdex_Disk::SelectDrive(char letter) {
    SetDrive(core::UpperCase(std::string{letter, ':'}));
}

}  // namespace inventory
