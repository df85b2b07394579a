// The firmware part of a captured machine: what a run read is written and served back alike.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/capture/captured_firmware.h"
#include "platform/capture/firmware_capture.h"

namespace {

using namespace platform;
using namespace platform::capture;
using platform::fake::FakeFirmware;
using platform::fake::FirmwareVariableKey;

// Reads pass through the recorder to a first fake, are written to a folder and loaded into a
// second fake. Only what was asked for may reach the second one, which is why FACP exists in the
// first but is never read.
TEST(CapturedFirmware, ServesBackWhatWasRead) {
    FakeFirmware real;
    real.tables[{kProviderRSMB, 0}] = {0, 3, 4, 0, 2, 0, 0, 0, 127, 4};
    real.tables[{kProviderACPI, AcpiTableId("MSDM")}] = {'M', 'S', 'D', 'M'};
    real.tables[{kProviderACPI, AcpiTableId("FACP")}] = {'F'};  // never read: not captured
    // The variable is stored under a lower-case GUID, read through the recorder in upper case and
    // looked up in the replay in lower case again, so the test also depends on GUID case not
    // mattering.
    real.variables[FirmwareVariableKey("{8be4df61-93ca-11d2-aa0d-00e098032b8c}", "SecureBoot")] = {{1}, 0};
    real.missingVariableError = kErrorEnvVarNotFound;

    RecordingFirmware recording(real);
    recording.GetSystemFirmwareTable(kProviderRSMB, 0);
    recording.GetSystemFirmwareTable(kProviderACPI, AcpiTableId("MSDM"));
    recording.ReadFirmwareVariable("SecureBoot", "{8BE4DF61-93CA-11D2-AA0D-00E098032B8C}", 1);
    // A failed read must be recorded too: the error set in missingVariableError has to come back
    // from the replay as lastError.
    recording.ReadFirmwareVariable("", "{00000000-0000-0000-0000-000000000000}", 0);

    const auto dir = std::filesystem::temp_directory_path() / "quillon-captured-firmware";
    // The folder name is fixed, and a failing ASSERT returns before the removal at the end, so
    // files of an earlier run may still be here.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(recording.WriteTo(dir));
    // Table 0 has no printable four-character name, so its file is named with eight hexadecimal
    // digits; MSDM keeps its letters.
    EXPECT_TRUE(std::filesystem::exists(dir / "firmware" / "RSMB" / "00000000.bin"));
    EXPECT_TRUE(std::filesystem::exists(dir / "firmware" / "ACPI" / "MSDM.bin"));

    FakeFirmware replay;
    capture::LoadCapturedFirmware(replay, dir);
    EXPECT_EQ(replay.GetSystemFirmwareTable(kProviderRSMB, 0), (real.tables[{kProviderRSMB, 0}]));
    EXPECT_EQ(replay.GetSystemFirmwareTable(kProviderACPI, AcpiTableId("MSDM"))->size(), 4u);
    // The provider was captured but this table was not, so the call succeeds with empty data. That
    // differs from having no value at all, which is the answer when the whole folder is missing.
    EXPECT_TRUE(replay.GetSystemFirmwareTable(kProviderACPI, AcpiTableId("FACP"))->empty());
    const auto secureBoot =
        replay.ReadFirmwareVariable("SecureBoot", "{8be4df61-93ca-11d2-aa0d-00e098032b8c}", 1);
    ASSERT_TRUE(secureBoot);
    EXPECT_EQ(secureBoot->data, std::vector<std::uint8_t>{1});
    const auto probe = replay.ReadFirmwareVariable("", "{00000000-0000-0000-0000-000000000000}", 0);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->lastError, kErrorEnvVarNotFound);
    // What was not captured is missing, not the fake's default.
    EXPECT_FALSE(replay.ReadFirmwareVariable("Other", "{00000000-0000-0000-0000-000000000000}", 1));
    std::filesystem::remove_all(dir);
}

// Without a firmware folder both calls give no value, so callers see firmware access as
// unavailable rather than as present with empty tables. Loading from a path that does not exist
// must not throw.
TEST(CapturedFirmware, AMachineWithoutTheFolderHasNoTableCalls) {
    FakeFirmware replay;
    capture::LoadCapturedFirmware(replay, std::filesystem::temp_directory_path() / "quillon-no-such-machine");
    EXPECT_FALSE(replay.GetSystemFirmwareTable(kProviderRSMB, 0));
    EXPECT_FALSE(replay.ReadFirmwareVariable("SecureBoot", "{8BE4DF61-93CA-11D2-AA0D-00E098032B8C}", 1));
}

TEST(CapturedFirmware, TableStemsAndVariableLinesReadBack) {
    EXPECT_EQ(FirmwareTableStem(AcpiTableId("MSDM")), "MSDM");
    EXPECT_EQ(FirmwareTableStem(0), "00000000");
    EXPECT_EQ(FirmwareTableFromStem("MSDM"), AcpiTableId("MSDM"));
    // Eight digits are read as a hexadecimal number, so 0000000A is 10, while a four-character
    // stem is packed back into the table id.
    EXPECT_EQ(FirmwareTableFromStem("0000000A"), 10u);
    EXPECT_EQ(FirmwareProviderName(kProviderRSMB), "RSMB");
    // A value is either pairs of hexadecimal digits or "!" and an error number. Two of the five
    // lines survive: "broken" has no equals sign, Y has half a byte, and Z claims a failure with
    // error 0. The CR before the first line feed must not end up in the data.
    const auto parsed = ParseFirmwareVariables("{A}:X=0102\r\n{A}:=!1\nbroken\n{A}:Y=0\n{A}:Z=!0\n");
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed.at("{A}:X").data, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(parsed.at("{A}:").lastError, 1u);
}

}  // namespace
