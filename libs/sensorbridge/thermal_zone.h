#pragma once
// Processor package temperature from the thermal-zone performance counters, where the machine's
// firmware has thermal zones (many desktops have none).
namespace bridge {

// Opens the counter query; safe to call again.
void OpenThermalZones();
void CloseThermalZones();
// Degrees Celsius of the hottest zone, NaN without a reading.
float HottestThermalZone();

}  // namespace bridge
