#pragma once
// WMI instances per "namespace|class" (case-insensitive), filled by the test or a captured machine.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fake/text_less.h"
#include "platform/wmi.h"

namespace platform::fake {

class FakeWmi : public IWmi {
  public:
    std::map<std::string, std::vector<WmiRow>, TextLess> classes;  // key: Key(namespace, class)
    bool available = true;
    std::vector<std::string> queries;  // every class asked for, in order

    static std::string Key(std::string_view nameSpace, std::string_view className) {
        return std::string(nameSpace) + "|" + std::string(className);
    }
    void Add(std::string_view nameSpace, std::string_view className, WmiRow row) {
        classes[Key(nameSpace, className)].push_back(std::move(row));
    }

    std::optional<std::vector<WmiRow>> QueryInstances(std::string_view nameSpace,
                                                      std::string_view className) override {
        // Collectors refreshed side by side ask at the same time.
        const std::lock_guard lock(mutex_);
        queries.emplace_back(className);
        if (!available) {
            return std::nullopt;
        }
        const auto it = classes.find(Key(nameSpace, className));
        return it == classes.end() ? std::vector<WmiRow>() : it->second;
    }

  private:
    std::mutex mutex_;
};

}  // namespace platform::fake
