#include "app/device_argument.h"

#include <gtest/gtest.h>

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

}  // namespace
