#pragma once
// Detection of the session kind (local, remote, Citrix) and of the virtual machine the program
// runs in, from registry traces, environment variables and session metrics.
#include "inventory/session_types.h"
#include "platform/environment.h"
#include "platform/registry.h"

namespace inventory {

// True when the program runs in a remote desktop session: the system metric says so, or else the
// "GlassSessionId" of the terminal server differs from the session of the own process.
bool IsRemoteSession(const platform::IRegistry& registry, const platform::IEnvironment& environment);

// At most one virtual-machine member (the first whose test passes), plus stCitrix when its traces
// are found, plus stTerminal for a remote session or else stLocal.
TSessionTypes DetectSessionTypes(const platform::IRegistry& registry,
                                 const platform::IEnvironment& environment);

}  // namespace inventory
