#pragma once
// Everything the portable code may ask of the operating system, in one bundle of references.
// The Win32 host and the fake machine each fill one; the objects outlive every user.
#include "platform/clock.h"
#include "platform/code_signature.h"
#include "platform/dispatcher.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/file_version.h"
#include "platform/http.h"
#include "platform/firmware.h"
#include "platform/ini_file.h"
#include "platform/machine_info.h"
#include "platform/modules.h"
#include "platform/network.h"
#include "platform/os_info.h"
#include "platform/process_launcher.h"
#include "platform/processor.h"
#include "platform/registry.h"
#include "platform/system_control.h"
#include "platform/wmi.h"
#include "platform/automation.h"
#include "platform/volumes.h"
#include "platform/device_setup.h"
#include "platform/kernel_graphics.h"
#include "platform/device_io.h"
#include "platform/locale_format.h"
#include "platform/memory_status.h"
#include "platform/pdh.h"
#include "platform/locale.h"
#include "platform/system_performance.h"
#include "platform/command_output.h"

namespace platform {

struct Platform {
    IRegistry* registry = nullptr;
    IEnvironment* environment = nullptr;
    IModuleLoader* modules = nullptr;
    IClock* clock = nullptr;
    ISystemControl* system = nullptr;
    INetwork* network = nullptr;
    IDispatcher* dispatcher = nullptr;
    IFileSystem* files = nullptr;
    // Language files; without one the window reads them through `files` with the portable reader.
    IIniReader* ini = nullptr;
    IFileVersions* versions = nullptr;
    // Used by the operating-system inventory; optional for everything else.
    IOsInfo* os = nullptr;
    IWmi* wmi = nullptr;
    IAutomation* automation = nullptr;
    // Update check and download.
    IHttp* http = nullptr;
    ICodeSignatures* signatures = nullptr;
    IProcessLauncher* processes = nullptr;
    // Used by the processor inventory; without it only the operating system's figures are filled.
    IProcessor* processor = nullptr;
    // Firmware tables and UEFI variables; optional (missing reads as no firmware tables).
    IFirmware* firmware = nullptr;
    // Used by the machine inventory; optional for everything else.
    IMachineInfo* machine = nullptr;
    // Drive letters and their volumes; optional (missing reads as no drives).
    IVolumes* volumes = nullptr;
    // Used by the display inventory; without them no adapter is listed / no kernel graphics figures.
    IDeviceSetup* deviceSetup = nullptr;
    IKernelGraphics* kernelGraphics = nullptr;
    // Devices and their control requests; used by the storage inventory, optional for everything else.
    IDeviceIo* devices = nullptr;
    // Used by the memory inventory; optional (missing reads as no figures).
    IMemoryStatus* memory = nullptr;
    // Date and time texts of the information pages; without it dates show empty.
    ILocaleFormat* locale = nullptr;
    // Processor-load sampler readings; without it the load sampler is not made.
    ISystemPerformance* performance = nullptr;
    // Performance counters of the GPU sampler; without it the GPU sampler is not made.
    IPdh* pdh = nullptr;
    // Number separators of the user; without it the C locale's.
    ILocale* numberLocale = nullptr;
    // Console programs run hidden with their output read (the TRIM query); missing reads as not started.
    ICommandOutput* commands = nullptr;
};

// The bundle of an owner that holds one implementation of each seam under the seam's name (the real
// machine, the in-memory fakes). An owner without language files (`ini`) leaves that one empty.
template <class Owner>
Platform BundleOf(Owner& owner) {
    Platform p;
    p.registry = &owner.registry;
    p.environment = &owner.environment;
    p.modules = &owner.modules;
    p.clock = &owner.clock;
    p.system = &owner.system;
    p.network = &owner.network;
    p.dispatcher = &owner.dispatcher;
    p.files = &owner.files;
    p.versions = &owner.versions;
    p.os = &owner.os;
    p.wmi = &owner.wmi;
    p.automation = &owner.automation;
    p.http = &owner.http;
    p.signatures = &owner.signatures;
    p.processes = &owner.processes;
    p.processor = &owner.processor;
    p.firmware = &owner.firmware;
    p.machine = &owner.machine;
    p.volumes = &owner.volumes;
    p.deviceSetup = &owner.deviceSetup;
    p.kernelGraphics = &owner.kernelGraphics;
    p.devices = &owner.devices;
    p.memory = &owner.memory;
    p.locale = &owner.locale;
    p.performance = &owner.performance;
    p.pdh = &owner.pdh;
    p.numberLocale = &owner.numberLocale;
    p.commands = &owner.commands;
    if constexpr (requires { owner.ini; }) {
        p.ini = &owner.ini;
    }
    return p;
}

}  // namespace platform
