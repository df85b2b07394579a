#pragma once
// A whole fake machine: one of each fake, filled in by the test, handed out as a Platform bundle.
#include "platform/fake/fake_automation.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_dispatcher.h"
#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_modules.h"
#include "platform/fake/fake_network.h"
#include "platform/fake/fake_os_info.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_system_control.h"
#include "platform/fake/fake_wmi.h"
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

    platform::Platform Get() {
        return {&registry,   &environment, &modules, &clock, &system,    &network,
                &dispatcher, &files,       &os,      &wmi,   &automation};
    }
};

}  // namespace platform::fake
