/*
 * Each function here gives a typed view of a late-bound result, treating an absent value and one
 * holding another alternative alike; only AsInteger converts between types.
 */
#include "platform/automation.h"

namespace platform {

std::optional<std::string> AsText(const std::optional<DispatchValue>& value) {
    if (value && std::holds_alternative<std::string>(*value)) {
        return std::get<std::string>(*value);
    }
    return std::nullopt;
}

std::optional<std::int64_t> AsInteger(const std::optional<DispatchValue>& value) {
    if (value && std::holds_alternative<std::int64_t>(*value)) {
        return std::get<std::int64_t>(*value);
    }
    // A boolean counts as a number, true as 1 and false as 0; text holding digits is not parsed
    // and gives nullopt.
    if (value && std::holds_alternative<bool>(*value)) {
        return std::get<bool>(*value) ? 1 : 0;
    }
    return std::nullopt;
}

DispatchRef AsObject(const std::optional<DispatchValue>& value) {
    if (value && std::holds_alternative<DispatchRef>(*value)) {
        return std::get<DispatchRef>(*value);
    }
    return nullptr;
}

}  // namespace platform
