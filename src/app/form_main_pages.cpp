// Filling the information pages from the inventory. Placeholder until the collectors exist.
#include "app/form_main.h"

namespace app {

void TFormMain::FillSystemPage() {}

void TFormMain::FillCPUPage() {}

void TFormMain::FillRAMPage() {}

void TFormMain::FillDrivesList() {}

}  // namespace app
