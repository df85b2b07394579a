// Common names of SMART attributes, as drive tools list them for most makers.
#include <algorithm>
#include <iterator>
#include <utility>

#include "inventory/storage/smart_attributes.h"

namespace inventory::storage {
namespace {

// Each identifier appears once, but names repeat: 173 and 177 share one, as do 194 and 231, and
// 192 and 228 differ only in the case of a letter. Code that needs to tell attributes apart must
// therefore use the identifier and not the name. The rows are in ascending order for reading only,
// since the lookup does not depend on it.
constexpr std::pair<std::uint8_t, std::string_view> kNames[] = {
    {1, "Raw_Read_Error_Rate"},
    {2, "Throughput_Performance"},
    {3, "Spin_Up_Time"},
    {4, "Start_Stop_Count"},
    {5, "Reallocated_Sector_Ct"},
    {7, "Seek_Error_Rate"},
    {8, "Seek_Time_Performance"},
    {9, "Power_On_Hours"},
    {10, "Spin_Retry_Count"},
    {11, "Calibration_Retry_Count"},
    {12, "Power_Cycle_Count"},
    {13, "Read_Soft_Error_Rate"},
    {22, "Helium_Level"},
    {170, "Available_Reservd_Space"},
    {171, "Program_Fail_Count"},
    {172, "Erase_Fail_Count"},
    {173, "Wear_Leveling_Count"},
    {174, "Unexpect_Power_Loss_Ct"},
    {175, "Program_Fail_Count_Chip"},
    {177, "Wear_Leveling_Count"},
    {179, "Used_Rsvd_Blk_Cnt_Tot"},
    {180, "Unused_Rsvd_Blk_Cnt_Tot"},
    {181, "Program_Fail_Cnt_Total"},
    {182, "Erase_Fail_Count_Total"},
    {183, "Runtime_Bad_Block"},
    {184, "End-to-End_Error"},
    {187, "Reported_Uncorrect"},
    {188, "Command_Timeout"},
    {189, "High_Fly_Writes"},
    {190, "Airflow_Temperature_Cel"},
    {191, "G-Sense_Error_Rate"},
    {192, "Power-Off_Retract_Count"},
    {193, "Load_Cycle_Count"},
    {194, "Temperature_Celsius"},
    {195, "Hardware_ECC_Recovered"},
    {196, "Reallocated_Event_Count"},
    {197, "Current_Pending_Sector"},
    {198, "Offline_Uncorrectable"},
    {199, "UDMA_CRC_Error_Count"},
    {200, "Multi_Zone_Error_Rate"},
    {201, "Soft_Read_Error_Rate"},
    {202, "Data_Address_Mark_Errs"},
    {203, "Run_Out_Cancel"},
    {204, "Soft_ECC_Correction"},
    {205, "Thermal_Asperity_Rate"},
    {206, "Flying_Height"},
    {207, "Spin_High_Current"},
    {208, "Spin_Buzz"},
    {209, "Offline_Seek_Performnce"},
    {220, "Disk_Shift"},
    {221, "G-Sense_Error_Rate"},
    {222, "Loaded_Hours"},
    {223, "Load_Retry_Count"},
    {224, "Load_Friction"},
    {225, "Load_Cycle_Count"},
    {226, "Load-in_Time"},
    {227, "Torq-amp_Count"},
    {228, "Power-off_Retract_Count"},
    {230, "Head_Amplitude"},
    {231, "Temperature_Celsius"},
    {232, "Available_Reservd_Space"},
    {233, "Media_Wearout_Indicator"},
    {240, "Head_Flying_Hours"},
    {241, "Total_LBAs_Written"},
    {242, "Total_LBAs_Read"},
    {250, "Read_Error_Retry_Rate"},
    {254, "Free_Fall_Sensor"},
};

}  // namespace

// Scans the table from the start and takes the first row with the identifier, so a second row for
// the same identifier would never be reached. The drive model plays no part in the choice. The
// returned view points at a string literal, so it stays valid for the whole run and needs no copy.
// Identifiers absent from the table, such as 0 or 6, get the fallback text and not an empty view,
// so callers can print the result without a check.
std::string_view SmartAttributeName(std::uint8_t id) {
    const auto it =
        std::find_if(std::begin(kNames), std::end(kNames), [id](const auto& e) { return e.first == id; });
    return it == std::end(kNames) ? std::string_view("Unknown_Attribute") : it->second;
}

}  // namespace inventory::storage
