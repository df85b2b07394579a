/*
 * Holds the separate fakes as public members of one object, so a test sets up or inspects a member
 * directly while the code under test works on that same object through the bundle from Get. The
 * constructor hands the HTTP and signature fakes the address of the file fake, which ties those
 * three together inside one machine. Those addresses are also why a machine stays where it was
 * built and cannot be copied.
 */
#pragma once
// A whole fake machine: one of each fake, filled in by the test, handed out as a Platform bundle.
#include "platform/fake/fake_automation.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_code_signatures.h"
#include "platform/fake/fake_dispatcher.h"
#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_file_versions.h"
#include "platform/fake/fake_http.h"
#include "platform/fake/fake_firmware.h"
#include "platform/fake/fake_machine_info.h"
#include "platform/fake/fake_modules.h"
#include "platform/fake/fake_network.h"
#include "platform/fake/fake_os_info.h"
#include "platform/fake/fake_pdh.h"
#include "platform/fake/fake_locale.h"
#include "platform/fake/fake_process_launcher.h"
#include "platform/fake/fake_processor.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_system_control.h"
#include "platform/fake/fake_system_performance.h"
#include "platform/fake/fake_wmi.h"
#include "platform/fake/fake_volumes.h"
#include "platform/fake/fake_device_setup.h"
#include "platform/fake/fake_kernel_graphics.h"
#include "platform/fake/fake_device_io.h"
#include "platform/fake/fake_locale_format.h"
#include "platform/fake/fake_memory_status.h"
#include "platform/fake/fake_command_output.h"
#include "platform/platform.h"

namespace platform::fake {

class FakePlatform {
  public:
    FakeRegistry registry;
    FakeEnvironment environment;
    FakeModuleLoader modules;
    FakeClock clock;
    FakeSystemControl system;
    FakeNetwork network;
    FakeDispatcher dispatcher;
    FakeFileSystem files;
    FakeOsInfo os;
    FakeWmi wmi;
    FakeAutomation automation;
    FakeFileVersions versions;
    FakeHttp http;
    FakeCodeSignatures signatures;
    FakeProcessLauncher processes;

    FakePlatform() {
        // Members are constructed before this body runs, even those declared further down, so
        // files already exists when its address is taken.
        http.files = &files;
        signatures.files = &files;
    }
    // A copy would keep the addresses of the source's files member and so read another machine's
    // files, or dangle once that machine is gone. Declaring the copy deleted also leaves the class
    // without an implicit move.
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;
    FakeProcessor processor;
    FakeFirmware firmware;
    FakeMachineInfo machine;
    FakeVolumes volumes;
    FakeDeviceSetup deviceSetup;
    FakeKernelGraphics kernelGraphics;
    FakeDeviceIo devices;
    FakeMemoryStatus memory;
    FakeLocaleFormat locale;
    FakeSystemPerformance performance;
    FakePdh pdh;
    FakeLocale numberLocale;
    FakeCommandOutput commands;

    platform::Platform Get() { return platform::BundleOf(*this); }
};

}  // namespace platform::fake
