/*
 * Answers date properties from a map the test fills, and creates the schedule service object
 * through a scheduler the test supplies.
 */
#pragma once
// Automation properties keyed by "ProgId|Prop1.Prop2".
#include <map>
#include <string>
#include <vector>

#include "core/text.h"
#include "platform/automation.h"
#include "platform/fake/fake_schedule_service.h"
#include "platform/fake/text_less.h"

namespace platform::fake {

class FakeAutomation : public IAutomation {
  public:
    // A property missing here reads as nullopt, not as date 0.
    std::map<std::string, double, TextLess> dates;
    // Answers CreateObject("Schedule.Service"); without it no object is created.
    FakeScheduleService* scheduler = nullptr;

    // Key("App.Thing", {"Results", "Last"}) gives "App.Thing|Results.Last"; entries put into dates
    // directly must use the same form.
    static std::string Key(std::string_view progId, const std::vector<std::string>& path) {
        return std::string(progId) + "|" + core::Join(path, ".");
    }
    std::optional<double> ReadDateProperty(std::string_view progId,
                                           const std::vector<std::string>& path) override {
        const auto it = dates.find(Key(progId, path));
        return it == dates.end() ? std::nullopt : std::optional(it->second);
    }
    DispatchRef CreateObject(std::string_view progId) override {
        // The scheduler is borrowed, so it must outlive its use here.
        return scheduler && core::LowerCase(progId) == "schedule.service" ? scheduler->Create() : nullptr;
    }
};

}  // namespace platform::fake
