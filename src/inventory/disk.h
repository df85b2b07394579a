#pragma once
// One logical drive (a drive letter) at a time: writing Drive describes that drive.
#include <string>
#include <string_view>

#include "inventory/ordex_component.h"

namespace inventory {

// Drive part of a path: "C:" for "C:\Windows", "\\server\share" for a UNC path, else "".
std::string DriveOfPath(std::string_view path);

class TOrdex_Disk : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return "TOrdex_Disk"; }
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override;

    // The drive being described, e.g. "C:".
    const std::string& Drive() const { return drive_; }
    // Clears the description, then describes the given drive.
    void SetDrive(std::string_view drive);
    // The same for a bare letter: 'c' selects "C:".
    void SelectDrive(char letter);

  private:
    std::string drive_;
};

}  // namespace inventory
