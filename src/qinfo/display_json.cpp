/*
 * Writes the display collector as JSON members of an object the caller has opened: its identity,
 * two summary values and an array with one object per adapter. WriteDisplay loops over the
 * adapters and leaves each to WriteAdapter, which writes counts and positions as numbers but flags
 * and identifiers as hexadecimal text through Hex.
 */
#include "qinfo/display_json.h"

#include <cstdio>

#include "qinfo/os_json.h"

namespace qinfo {
namespace {

// Pads with zeros up to the given width but never cuts: 0x2 with 4 digits gives "0002", while
// 0x12345 keeps all five.
std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

void WriteAdapter(core::JsonWriter& json, const inventory::TDisplayAdapter& a) {
    json.BeginObject();
    json.String("Name", a.Name);
    json.String("DAC", a.DAC);
    json.String("Chipset", a.Chipset);
    json.String("Manufacturer", a.Manufacturer);
    json.String("BIOS", a.BIOS);
    json.Number("Memory", a.Memory);
    json.String("Service", a.Service);
    json.String("Driver", a.Driver);
    json.String("DriverDesc", a.DriverDesc);
    json.String("DriverVersion", a.DriverVersion);
    json.String("DevPar", a.DevPar);
    json.Number("PhysID", static_cast<std::int64_t>(a.PhysID));
    // The LUID keeps its halves apart, so a reader has to combine them to get one 64-bit value.
    json.BeginObject("LUID");
    json.Number("LowPart", static_cast<std::int64_t>(a.LUID.lowPart));
    json.Number("HighPart", static_cast<std::int64_t>(a.LUID.highPart));
    json.EndObject();
    json.String("Location", a.Location);
    json.String("SymbolicLink", a.SymbolicLink);
    json.Number("PCI", static_cast<std::int64_t>(a.PCI));
    json.Number("Dev", static_cast<std::int64_t>(a.Dev));
    json.Number("Func", static_cast<std::int64_t>(a.Func));
    json.Number("NodeCount", static_cast<std::int64_t>(a.NodeCount));
    json.String("WDDMVersion", a.WDDMVersion);
    json.Number("DXVersion", static_cast<std::int64_t>(a.DXVersion));
    json.Number("InterfaceType", static_cast<std::int64_t>(a.InterfaceType));
    json.Strings("Nodes", a.Nodes);
    json.String("Flags", Hex(a.Flags, 8));
    // PCI vendor and device IDs are 16 bits wide, hence 4 digits.
    json.String("VendorID", Hex(a.VendorID, 4));
    json.String("DeviceID", Hex(a.DeviceID, 4));
    json.String("SubSysID", Hex(a.SubSysID, 8));
    json.String("Revision", Hex(a.Revision, 2));
    json.EndObject();
}

}  // namespace

void WriteDisplay(core::JsonWriter& json, const inventory::TOrdex_Display& display) {
    WriteIdentity(json, display);
    json.Number("AdapterCount", static_cast<std::int64_t>(display.AdapterCount()));
    json.Bool("GPUPresent", display.GPUPresent());
    // Without adapters this still writes an empty array.
    json.BeginArray("Adapters");
    for (const inventory::TDisplayAdapter& adapter : display.Adapters()) {
        WriteAdapter(json, adapter);
    }
    json.EndArray();
}

}  // namespace qinfo
