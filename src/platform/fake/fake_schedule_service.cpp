/*
 * Builds the scheduler's automation objects from FakeDispatch instances whose methods are lambdas
 * over the folders and tasks maps of the FakeScheduleService. Control runs from Create to Connect,
 * then to NewTask for a definition and GetFolder for a folder object, which registers, finds,
 * lists and deletes tasks. A call that fails answers nullopt. Service, folder and task objects
 * hold a plain pointer to the FakeScheduleService, which therefore has to outlive them.
 */
#include "platform/fake/fake_schedule_service.h"

#include <vector>

#include "core/text.h"

namespace platform::fake {
namespace {

using Items = std::vector<std::shared_ptr<FakeDispatch>>;

// An argument that is absent or of another type reads as an empty string, so a missing name does
// not make the caller fail by itself.
std::string Text(const std::vector<DispatchValue>& args, std::size_t i) {
    return i < args.size() && std::holds_alternative<std::string>(args[i]) ? std::get<std::string>(args[i])
                                                                           : std::string();
}

// -1 stands for an absent argument or one of another type. As an index it fails the range check of
// Item, and in a registered task it shows that no number was passed.
std::int64_t Number(const std::vector<DispatchValue>& args, std::size_t i) {
    return i < args.size() && std::holds_alternative<std::int64_t>(args[i]) ? std::get<std::int64_t>(args[i])
                                                                            : -1;
}

// An omitted trailing argument and one passed as an empty variant both count as not given, but an
// empty string counts as given.
bool Given(const std::vector<DispatchValue>& args, std::size_t i) {
    return i < args.size() && !std::holds_alternative<std::monostate>(args[i]);
}

// A read-only collection with Count and a 1-based Item.
void MakeCollection(FakeDispatch& object, const std::shared_ptr<Items>& items) {
    // The lambdas share the list rather than copy it, so members that Create appends later show up
    // in Count and Item.
    object.methods["Count"] = [items](const std::vector<DispatchValue>&) -> std::optional<DispatchValue> {
        return DispatchValue{static_cast<std::int64_t>(items->size())};
    };
    object.methods["Item"] = [items](const std::vector<DispatchValue>& args) -> std::optional<DispatchValue> {
        const std::int64_t index = Number(args, 0);
        if (index < 1 || index > static_cast<std::int64_t>(items->size())) {
            return std::nullopt;
        }
        return DispatchValue{DispatchRef((*items)[static_cast<std::size_t>(index - 1)])};
    };
}

// Triggers / Actions of a definition: Create(type) appends a new member.
std::shared_ptr<FakeDispatch> MakeCreatingCollection() {
    auto object = std::make_shared<FakeDispatch>();
    auto items = std::make_shared<Items>();
    MakeCollection(*object, items);
    object->methods["Create"] =
        [items](const std::vector<DispatchValue>& args) -> std::optional<DispatchValue> {
        auto member = std::make_shared<FakeDispatch>();
        member->properties["Type"] = DispatchValue{Number(args, 0)};
        // The list and the caller get the same object, so properties the caller sets afterwards
        // are found again through Item.
        items->push_back(member);
        return DispatchValue{DispatchRef(member)};
    };
    return object;
}

std::string FolderPath(const std::string& folder, const std::string& name) {
    // The root already ends in a backslash: "\" and "Job" give "\Job", while "\Tools" and "Job"
    // give "\Tools\Job".
    return folder == "\\" ? "\\" + name : folder + "\\" + name;
}

}  // namespace

std::shared_ptr<FakeDispatch> FakeScheduleService::NewDefinition() {
    auto definition = std::make_shared<FakeDispatch>();
    // Each definition gets its own sub-objects, so setting a property in one does not show in
    // another.
    definition->properties["RegistrationInfo"] = DispatchRef(std::make_shared<FakeDispatch>());
    definition->properties["Principal"] = DispatchRef(std::make_shared<FakeDispatch>());
    auto settings = std::make_shared<FakeDispatch>();
    settings->properties["IdleSettings"] = DispatchRef(std::make_shared<FakeDispatch>());
    definition->properties["Settings"] = DispatchRef(settings);
    definition->properties["Triggers"] = DispatchRef(MakeCreatingCollection());
    definition->properties["Actions"] = DispatchRef(MakeCreatingCollection());
    return definition;
}

std::optional<DispatchValue> FakeScheduleService::Read(const std::shared_ptr<FakeDispatch>& definition,
                                                       std::string_view path) {
    std::shared_ptr<IDispatchObject> object = definition;
    const std::vector<std::string> parts = core::Split(std::string(path), '.');
    for (std::size_t i = 0; i < parts.size() && object; ++i) {
        std::optional<DispatchValue> value;
        // A part that starts with a digit is an Item index, the rest are names. "Actions.1.Path"
        // gets Actions, then Item with 1, which is the first member, then Path from that member.
        if (!parts[i].empty() && parts[i][0] >= '0' && parts[i][0] <= '9') {
            value = object->Get("Item", {DispatchValue{static_cast<std::int64_t>(std::stoi(parts[i]))}});
        } else {
            value = object->Get(parts[i], {});
        }
        // The last part's value is returned as it is, whatever its type. Earlier parts have to
        // lead to an object; when one does not, the loop ends and the result is nullopt.
        if (i + 1 == parts.size()) {
            return value;
        }
        object = AsObject(value);
    }
    return std::nullopt;
}

DispatchRef FakeScheduleService::Create() {
    auto service = std::make_shared<FakeDispatch>();
    // Connection state belongs to one service object, so a second Create starts out unconnected.
    // It is shared because the lambdas outlive this function.
    auto connected = std::make_shared<bool>(false);
    service->methods["Connect"] =
        [this, connected](const std::vector<DispatchValue>&) -> std::optional<DispatchValue> {
        // Read at call time, so a test can stop the service after Create. Clearing running after a
        // successful Connect does not disconnect, since later calls look at connected alone.
        if (!running) {
            return std::nullopt;
        }
        *connected = true;
        return DispatchValue{};
    };
    service->methods["NewTask"] =
        [connected](const std::vector<DispatchValue>&) -> std::optional<DispatchValue> {
        if (!*connected) {
            return std::nullopt;
        }
        return DispatchValue{DispatchRef(NewDefinition())};
    };
    // A created folder is a full folder object, as the service's own GetFolder gives it; held weakly
    // so that the service does not keep itself alive.
    const std::weak_ptr<FakeDispatch> weakService = service;
    service->methods["GetFolder"] =
        [this, connected,
         weakService](const std::vector<DispatchValue>& args) -> std::optional<DispatchValue> {
        const std::string path = Text(args, 0);
        if (!*connected || !folders.contains(path)) {
            return std::nullopt;
        }
        // Each call builds a new folder object that holds just its path. Folders and tasks stay in
        // the FakeScheduleService, so two objects for one folder see the same contents.
        auto folder = std::make_shared<FakeDispatch>();
        folder->properties["Path"] = DispatchValue{path};
        folder->methods["CreateFolder"] =
            [this, path, weakService](const std::vector<DispatchValue>& a) -> std::optional<DispatchValue> {
            const std::string full = FolderPath(path, Text(a, 0));
            // Locked before the insert, so when the service object has already been released the
            // call fails without leaving a new folder behind.
            const std::shared_ptr<FakeDispatch> owner = weakService.lock();
            if (folders.contains(full) || !owner) {
                return std::nullopt;
            }
            folders.insert(full);
            return owner->Call("GetFolder", {DispatchValue{full}});
        };
        auto taskObject = [this](const std::string& full) -> std::optional<DispatchValue> {
            const auto it = tasks.find(full);
            if (it == tasks.end()) {
                return std::nullopt;
            }
            auto registered = std::make_shared<FakeDispatch>();
            registered->properties["Name"] = DispatchValue{it->second.name};
            registered->properties["Path"] = DispatchValue{full};
            // The definition is shared with the stored task, not copied, so edits made through
            // this object change what is registered.
            registered->properties["Definition"] = DispatchRef(it->second.definition);
            registered->methods["Run"] =
                [this, full](const std::vector<DispatchValue>&) -> std::optional<DispatchValue> {
                // Looked up again on each run because the task may have been deleted since; a kept
                // iterator would then be invalid.
                const auto t = tasks.find(full);
                if (t == tasks.end()) {
                    return std::nullopt;
                }
                ++t->second.runs;
                return DispatchValue{};
            };
            return DispatchValue{DispatchRef(registered)};
        };
        folder->methods["GetTask"] = [path, taskObject](const std::vector<DispatchValue>& a) {
            return taskObject(FolderPath(path, Text(a, 0)));
        };
        folder->methods["GetTasks"] =
            [this, path, taskObject](const std::vector<DispatchValue>&) -> std::optional<DispatchValue> {
            auto items = std::make_shared<Items>();
            for (const auto& [full, task] : tasks) {
                // Rebuilding the path from the name keeps out tasks of deeper folders: for
                // "\Tools\Sub\Job" in folder "\Tools" it gives "\Tools\Job", which differs. A task
                // placed by a test therefore needs a name equal to the last part of its map key,
                // or it is left out here although GetTask finds it.
                if (core::LowerCase(full) == core::LowerCase(FolderPath(path, task.name))) {
                    items->push_back(std::dynamic_pointer_cast<FakeDispatch>(AsObject(taskObject(full))));
                }
            }
            auto collection = std::make_shared<FakeDispatch>();
            MakeCollection(*collection, items);
            return DispatchValue{DispatchRef(collection)};
        };
        folder->methods["RegisterTaskDefinition"] =
            [this, path, taskObject](const std::vector<DispatchValue>& a) -> std::optional<DispatchValue> {
            // Given checks the length first, so a[1] is read only when it exists. A missing
            // argument, another type or an object that is not a FakeDispatch all end as null and
            // fail the registration.
            auto definition = std::dynamic_pointer_cast<FakeDispatch>(
                Given(a, 1) && std::holds_alternative<DispatchRef>(a[1]) ? std::get<DispatchRef>(a[1])
                                                                         : nullptr);
            if (failRegistration || !definition) {
                return std::nullopt;
            }
            const std::string full = FolderPath(path, Text(a, 0));
            FakeScheduledTask task;
            task.name = Text(a, 0);
            task.definition = definition;
            task.flags = Number(a, 2);
            // For user, password and security just the presence of the argument is kept, not its
            // value.
            task.userGiven = Given(a, 3);
            task.passwordGiven = Given(a, 4);
            task.logonType = Number(a, 5);
            task.securityGiven = Given(a, 6);
            // Registering under an existing path replaces the whole record, so runs starts again
            // at 0.
            tasks[full] = task;
            return taskObject(full);
        };
        folder->methods["DeleteTask"] =
            [this, path](const std::vector<DispatchValue>& a) -> std::optional<DispatchValue> {
            const auto it = tasks.find(FolderPath(path, Text(a, 0)));
            if (failDelete || it == tasks.end()) {
                return std::nullopt;
            }
            tasks.erase(it);
            return DispatchValue{};
        };
        return DispatchValue{DispatchRef(folder)};
    };
    return service;
}

}  // namespace platform::fake
