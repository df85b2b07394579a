#pragma once
// Client side of the automation pipe, used by qauto and the GUI tests.
#include <string>

#include "ui/automation_protocol.h"

namespace ui::win32 {

struct TAutomationReply {
    bool delivered = false;  // false: no connection or no complete answer in time
    automation::TAnswer answer;
    std::string raw;
    std::string failure;  // why it was not delivered
};

// Connects to the pipe (retrying until `timeoutMs` passes: the program may still be starting),
// sends one request line and reads the answer until the server closes the connection.
TAutomationReply SendAutomationRequest(const std::wstring& pipeName, const std::string& request,
                                       unsigned timeoutMs);

}  // namespace ui::win32
