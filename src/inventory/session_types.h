#pragma once
// Kinds of session a collector runs in: local or remote, and the virtual machine around it.
#include <cstdint>
#include <string>

#include "inventory/enum_set.h"

namespace inventory {

enum TSessionType : std::uint8_t {
    stLocal,
    stVMWare,
    stVPC,
    stVBOX,
    stQEMU,
    stTerminal,
    stCitrix,
    stHyperV,
    stAzure,
};

using TSessionTypes = EnumSet<TSessionType, std::uint16_t, 9>;

// Names of the members present joined with "+", always in the order Local, Terminal, Citrix,
// VMWare, VirtualPC, VirtualBox, Hyper-V, QEMU, Azure; an empty set gives "".
std::string SessionTypesText(TSessionTypes types);

}  // namespace inventory
