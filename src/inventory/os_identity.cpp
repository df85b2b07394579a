#include "inventory/os_identity.h"

#include <utility>

namespace inventory {

namespace {

OsIdentityText& Storage() {
    static OsIdentityText identity;
    return identity;
}

}  // namespace

const OsIdentityText& OsIdentity() {
    return Storage();
}

void SetOsIdentity(OsIdentityText identity) {
    Storage() = std::move(identity);
}

}  // namespace inventory
