#include "inventory/session_types.h"

#include <array>
#include <string_view>

namespace inventory {

namespace {

struct SessionTypeName {
    TSessionType member;
    std::string_view name;
};

// The text order differs from the enumeration order on purpose: session kind first, then machine.
constexpr std::array<SessionTypeName, 9> kTextOrder{{
    {stLocal, "Local"},
    {stTerminal, "Terminal"},
    {stCitrix, "Citrix"},
    {stVMWare, "VMWare"},
    {stVPC, "VirtualPC"},
    {stVBOX, "VirtualBox"},
    {stHyperV, "Hyper-V"},
    {stQEMU, "QEMU"},
    {stAzure, "Azure"},
}};

}  // namespace

std::string SessionTypesText(TSessionTypes types) {
    std::string text;
    for (const auto& entry : kTextOrder) {
        if (types.Contains(entry.member)) {
            if (!text.empty()) {
                text += '+';
            }
            text += entry.name;
        }
    }
    return text;
}

}  // namespace inventory
