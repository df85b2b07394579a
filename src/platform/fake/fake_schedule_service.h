#pragma once
// An in-memory task scheduler behind the "Schedule.Service" automation object: folders, registered
// tasks with their definitions, and switches that make its calls fail.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/fake/fake_dispatch.h"
#include "platform/fake/text_less.h"

namespace platform::fake {

struct FakeScheduledTask {
    std::string name;
    std::shared_ptr<FakeDispatch> definition;
    std::int64_t flags = 0;
    std::int64_t logonType = 0;
    bool userGiven = false;
    bool passwordGiven = false;
    bool securityGiven = false;
    int runs = 0;
};

class FakeScheduleService {
  public:
    bool running = true;            // false: Connect fails (service stopped)
    bool failRegistration = false;  // RegisterTaskDefinition fails
    bool failDelete = false;        // DeleteTask fails
    std::set<std::string, TextLess> folders{"\\"};
    // Registered tasks by full path ("\Quillon\SERIAL").
    std::map<std::string, FakeScheduledTask, TextLess> tasks;

    // A new service object, as CreateObject("Schedule.Service") answers it.
    DispatchRef Create();

    // A definition as the program would register it, for tasks placed by a test.
    static std::shared_ptr<FakeDispatch> NewDefinition();
    // The value of a definition's property path ("Actions.1.Path", "Settings.IdleSettings.StopOnIdleEnd").
    static std::optional<DispatchValue> Read(const std::shared_ptr<FakeDispatch>& definition,
                                             std::string_view path);
};

}  // namespace platform::fake
