#pragma once
// Automation objects (IDispatch) created by their programmatic name, read along a property path.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class IDispatchObject;
using DispatchRef = std::shared_ptr<IDispatchObject>;
// A late-bound argument or result: empty, boolean, integer, text (UTF-8) or another object.
using DispatchValue = std::variant<std::monostate, bool, std::int64_t, std::string, DispatchRef>;

// One automation object, driven by member names. Every call answers nullopt / false on any failure
// (unknown member, wrong arguments, an error raised by the object).
class IDispatchObject {
  public:
    virtual ~IDispatchObject() = default;
    // Property read, with arguments for indexed properties (a collection's Item).
    virtual std::optional<DispatchValue> Get(std::string_view name,
                                             const std::vector<DispatchValue>& args) = 0;
    virtual bool Put(std::string_view name, const DispatchValue& value) = 0;
    // Method call; a method without a result answers an empty value.
    virtual std::optional<DispatchValue> Call(std::string_view name,
                                              const std::vector<DispatchValue>& args) = 0;
};

// Typed views of a result: nullopt when the call failed or answered another type.
std::optional<std::string> AsText(const std::optional<DispatchValue>& value);
std::optional<std::int64_t> AsInteger(const std::optional<DispatchValue>& value);
DispatchRef AsObject(const std::optional<DispatchValue>& value);

class IAutomation {
  public:
    virtual ~IAutomation() = default;
    // Creates the object (in-process or local server), follows the property path, and converts the
    // last value to a date-time (days since 1899-12-30). Nullopt on any failure.
    virtual std::optional<double> ReadDateProperty(std::string_view progId,
                                                   const std::vector<std::string>& path) = 0;
    // Several such paths of one object, in the order given. Here one after the other; a system that
    // can, creates the object once for all of them.
    virtual std::vector<std::optional<double>> ReadDateProperties(
        std::string_view progId, const std::vector<std::vector<std::string>>& paths) {
        std::vector<std::optional<double>> values;
        values.reserve(paths.size());
        for (const std::vector<std::string>& path : paths) {
            values.push_back(ReadDateProperty(progId, path));
        }
        return values;
    }
    // Creates the object by its programmatic name for late-bound calls; nullptr on failure. The
    // object lives as long as the last reference to it.
    virtual DispatchRef CreateObject(std::string_view /*progId*/) { return nullptr; }
};

}  // namespace platform
