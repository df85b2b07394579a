#pragma once
// Name and version texts of the running operating system, computed once when the program loads
// (before any collector exists) and read by every collector's identification record.
#include <string>

namespace inventory {

struct OsIdentityText {
    std::string name;
    std::string version;
};

// Empty texts until SetOsIdentity is called. Set it on the main thread before collectors run.
const OsIdentityText& OsIdentity();
void SetOsIdentity(OsIdentityText identity);

}  // namespace inventory
