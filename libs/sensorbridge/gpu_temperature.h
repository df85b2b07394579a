#pragma once
// GPU core temperature as the kernel graphics interface reports it in the adapter's performance
// data (what the system's own task tool shows), found by the adapter's name.
namespace bridge {

// Degrees Celsius, or a negative value when the adapter is unknown or reports no temperature.
float GpuCoreTemperatureByName(const wchar_t* adapterName);

}  // namespace bridge
