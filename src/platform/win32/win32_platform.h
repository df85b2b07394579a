/*
 * Gathers the Windows implementations of the platform interfaces in one object and passes them on
 * as a bundle. The members are built in the order they are declared and destroyed in reverse, so
 * that order is part of the design: a member that uses another has to stand below it.
 */
#pragma once
// The real machine: one of each Win32 implementation, handed out as a Platform bundle.
// Construct it on the main thread (the dispatcher's window belongs to that thread).
#include "platform/platform.h"
#include "platform/win32/file_versions_win32.h"
#include "platform/win32/ini_files_win32.h"
#include "platform/win32/win32_automation.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_code_signatures.h"
#include "platform/win32/win32_dispatcher.h"
#include "platform/win32/win32_environment.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_http.h"
#include "platform/win32/win32_firmware.h"
#include "platform/win32/win32_machine_info.h"
#include "platform/win32/win32_modules.h"
#include "platform/win32/win32_network.h"
#include "platform/win32/win32_os_info.h"
#include "platform/win32/win32_pdh.h"
#include "platform/win32/win32_locale.h"
#include "platform/win32/win32_process_launcher.h"
#include "platform/win32/win32_processor.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_system_control.h"
#include "platform/win32/win32_system_performance.h"
#include "platform/win32/win32_wmi.h"
#include "platform/win32/win32_volumes.h"
#include "platform/win32/win32_device_setup.h"
#include "platform/win32/win32_kernel_graphics.h"
#include "platform/win32/win32_device_io.h"
#include "platform/win32/win32_locale_format.h"
#include "platform/win32/win32_memory_status.h"
#include "platform/win32/win32_command_output.h"

namespace platform::win32 {

class Win32Platform {
  public:
    Win32Registry registry;
    Win32Environment environment;
    // The constructor narrows the library search of the whole process, so the members declared
    // below, such as pdh, are constructed with that restriction already requested.
    Win32ModuleLoader modules;
    Win32Clock clock;
    Win32SystemControl system;
    Win32Network network;
    Win32Dispatcher dispatcher;
    Win32FileSystem files;
    Win32OsInfo os;
    Win32Wmi wmi;
    Win32Automation automation;
    Win32IniFiles ini;
    Win32FileVersions versions;
    // Takes the dispatcher in its initializer, so it must stay below it: the dispatcher is then
    // constructed first and destroyed after http.
    Win32Http http{dispatcher};
    Win32CodeSignatures signatures;
    Win32ProcessLauncher processes;
    Win32Processor processor;
    Win32Firmware firmware;
    Win32MachineInfo machine;
    Win32Volumes volumes;
    Win32DeviceSetup deviceSetup;
    Win32KernelGraphics kernelGraphics;
    Win32DeviceIo devices;
    Win32MemoryStatus memory;
    Win32LocaleFormat locale;
    Win32SystemPerformance performance;
    Win32Pdh pdh;
    Win32Locale numberLocale;
    Win32CommandOutput commands;

    // Everything is owned by this object, not by the caller of Get, so keep it alive while the
    // bundle is in use.
    platform::Platform Get() { return platform::BundleOf(*this); }
};

}  // namespace platform::win32
