/*
 * Fills a fake platform's registry and environment so that collectors under test see one fixed
 * machine. The OS version record and the native version numbers are not touched here, so they keep
 * whatever the fake already holds.
 */
#pragma once
// A fake Windows 11 Pro machine for the operating-system collector tests.
#include "platform/fake/fake_platform.h"

namespace inventory::testing {

inline constexpr std::string_view kCv = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

inline void FillWindows11(platform::fake::FakePlatform& m) {
    using platform::MakeDword;
    using platform::MakeString;
    using platform::RegRoot;
    auto& r = m.registry;
    // This text says Windows 10 while the snapshot test expects Windows 11 for the same machine,
    // which shows that the OS name is not copied from here.
    r.Set(RegRoot::LocalMachine, kCv, "ProductName", MakeString("Windows 10 Pro"));
    r.Set(RegRoot::LocalMachine, kCv, "RegisteredOwner", MakeString("Erika Muster"));
    r.Set(RegRoot::LocalMachine, kCv, "RegisteredOrganization", MakeString("Muster GmbH"));
    r.Set(RegRoot::LocalMachine, kCv, "ProductId", MakeString("00330-80000-00000-AA123"));
    r.Set(RegRoot::LocalMachine, kCv, "CurrentType", MakeString("Multiprocessor Free"));
    r.Set(RegRoot::LocalMachine, kCv, "BuildLab", MakeString("22621.ni_release.220506-1250"));
    r.Set(RegRoot::LocalMachine, kCv, "BuildLabEx", MakeString("22621.1.amd64fre.ni_release.220506-1250"));
    r.Set(RegRoot::LocalMachine, kCv, "UBR", MakeDword(3155));
    r.Set(RegRoot::LocalMachine, kCv, "InstallationType", MakeString("Client"));
    r.Set(RegRoot::LocalMachine, kCv, "DisplayVersion", MakeString("21H2"));
    r.Set(RegRoot::LocalMachine, kCv, "ReleaseId", MakeString("2009"));
    r.Set(RegRoot::LocalMachine, kCv, "InstallDate", MakeDword(1700000000));
    r.Set(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Cryptography", "MachineGuid",
          MakeString("2b5b9a8c-1111-2222-3333-444455556666"));
    // The assignment replaces the whole list; one entry starts with an equals sign and another has
    // blanks at both ends.
    m.os.environment = {"=C:=C:\\", "PATH=C:\\Windows", "  TEMP=C:\\Temp  "};
}

}  // namespace inventory::testing
