#include "app/device_argument.h"

#include <gtest/gtest.h>

#include "core/log_switch.h"

namespace {

struct Case {
    std::vector<std::string> arguments;
    std::string serial;
};

TEST(DeviceArgument, FirstMatchInAnyCaseGivesTheRestUnchanged) {
    const Case cases[] = {
        {{}, ""},
        {{"/minimized", "report"}, ""},
        {{"DEVICE=S3Z9NB0K123456"}, "S3Z9NB0K123456"},
        {{"device=WD-WX41A"}, "WD-WX41A"},
        {{"DeViCe=  spaced serial  "}, "  spaced serial  "},  // kept as it is, blanks included
        {{"x", "DEVICE=first", "DEVICE=second"}, "first"},    // later ones are ignored
        {{"DEVICE="}, ""},                                    // bare prefix: interactive start
        {{"DEVICE=", "DEVICE=second"}, ""},                   // the first match decides
        {{"DEVICE=Seagate=ST1000"}, "Seagate=ST1000"},
        {{"DEVICE=Größe"}, "Größe"},      // characters, not bytes, are cut
        {{"XDEVICE=abc", "DEVICE"}, ""},  // prefix only at the start, complete
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::FindDeviceArgument(c.arguments), c.serial)
            << (c.arguments.empty() ? std::string("(none)") : c.arguments.front());
    }
}

TEST(DeviceArgument, SurvivesTheLogSwitch) {
    // The program only reads DEVICE=; the log switch must neither hide it nor be read as it.
    std::vector<std::string> arguments = {"--log", "DEVICE=not-a-serial.txt", "DEVICE=S123"};
    EXPECT_EQ(core::log::TakeLogSwitch(arguments), "DEVICE=not-a-serial.txt");
    EXPECT_EQ(app::FindDeviceArgument(arguments), "S123");

    std::vector<std::string> scheduled = {"DEVICE=S9", "--log", "check.txt"};
    core::log::TakeLogSwitch(scheduled);
    EXPECT_EQ(app::FindDeviceArgument(scheduled), "S9");
}

}  // namespace
