#pragma once
// Operating-system answers of a machine captured as registry exports only (no os.txt): what Windows
// itself would answer, as far as the exported keys tell it.
#include "platform/fake/fake_platform.h"

namespace platform::capture {

// Fills the version records, native version numbers, product information, architecture, Windows and
// system directories and the kernel32 file version from machine.registry; these stay untouched when the
// registry holds no "Windows NT\CurrentVersion" key. The computer name and the system's default
// language are taken from the control set whenever it was exported.
void DeriveOsAnswersFromRegistry(fake::FakePlatform& machine);

}  // namespace platform::capture
