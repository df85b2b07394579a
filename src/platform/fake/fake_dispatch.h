/*
 * Get asks the methods first and then the properties, Put writes properties, and Call reaches
 * methods alone. Child follows a property to a nested object, so a test can walk a tree of them.
 */
#pragma once
// An in-memory automation object: a bag of properties and named methods.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation.h"
#include "platform/fake/text_less.h"

namespace platform::fake {

class FakeDispatch : public IDispatchObject {
  public:
    using Method = std::function<std::optional<DispatchValue>(const std::vector<DispatchValue>& args)>;

    std::map<std::string, DispatchValue, TextLess> properties;
    std::map<std::string, Method, TextLess> methods;  // also answer indexed property reads

    std::optional<DispatchValue> Get(std::string_view name, const std::vector<DispatchValue>& args) override {
        // A method hides a property of the same name, even after Put has stored a value there.
        if (const auto m = methods.find(std::string(name)); m != methods.end()) {
            return m->second(args);
        }
        const auto it = properties.find(std::string(name));
        // A plain property takes no arguments, so an indexed read that no method answers fails.
        if (!args.empty() || it == properties.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    bool Put(std::string_view name, const DispatchValue& value) override {
        // Creates the property if it is new; no name is read-only or refused.
        properties[std::string(name)] = value;
        return true;
    }
    std::optional<DispatchValue> Call(std::string_view name,
                                      const std::vector<DispatchValue>& args) override {
        const auto m = methods.find(std::string(name));
        return m == methods.end() ? std::nullopt : m->second(args);
    }
    // A property that holds another object, or nullptr.
    std::shared_ptr<FakeDispatch> Child(std::string_view name) const {
        const auto it = properties.find(std::string(name));
        if (it == properties.end() || !std::holds_alternative<DispatchRef>(it->second)) {
            return nullptr;
        }
        // Also nullptr when the reference is empty or holds an object that is not a FakeDispatch.
        return std::dynamic_pointer_cast<FakeDispatch>(std::get<DispatchRef>(it->second));
    }
};

}  // namespace platform::fake
