#pragma once
#include <vector>

namespace inventory {

// The shell-folder numbers (CSIDL) the operating-system collector asks for, in its order.
std::vector<int> FolderCsidls();

}  // namespace inventory
