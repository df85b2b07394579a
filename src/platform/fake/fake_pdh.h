/*
 * Simulates performance counters on top of one State guarded by a single mutex. Tests change it
 * through Edit, and queries opened from the object register counter paths and read their values
 * from the same State. Values are not captured by Collect: FormattedDouble returns what the State
 * holds at that moment. A query refers back to the FakePdh that opened it, so it must be destroyed
 * first.
 */
#pragma once
// Performance counters of a fake machine: objects with instances and a value per counter path
// "\Object(instance)\Counter". Thread-safe: a sampler's worker collects while the test edits.
#include <map>
#include <mutex>

#include "core/text.h"
#include "platform/pdh.h"

namespace platform::fake {

class FakePdh : public IPdh {
  public:
    struct State {
        bool available = true;
        bool english = true;
        std::string computer = "PC";
        // Object name -> its instances; an object that is absent cannot be enumerated.
        std::map<std::string, std::vector<std::string>> objects;
        // "\Object(instance)\Counter" -> value.
        std::map<std::string, double> values;
        // Paths whose formatted value reports invalid data.
        std::vector<std::string> invalid;
        // Returned by Collect as it stands; a nonzero value lets a test play a failed collection.
        std::uint32_t collectStatus = 0;
        int collections = 0;
        int counters = 0;  // counters in open queries
    };

    // Runs the change while holding the lock. The change must not call other members that lock,
    // since the mutex is not recursive and the thread would block itself.
    template <typename F>
    void Edit(F&& change) {
        std::lock_guard guard(mutex_);
        change(state_);
    }
    // Returns a copy, so the caller can examine it without the lock while other threads go on.
    State Get() const {
        std::lock_guard guard(mutex_);
        return state_;
    }

    bool Available() override { return Get().available; }
    bool HasEnglishCounters() override { return Get().english; }
    std::string ComputerName() override { return Get().computer; }
    std::unique_ptr<IPdhQuery> OpenQuery() override { return std::make_unique<Query>(*this); }

    std::optional<std::vector<std::string>> ExpandWildCardPath(const std::string& path) override {
        std::lock_guard guard(mutex_);
        // The wildcard is located in the path as given, because the results keep its computer
        // prefix; the object name is taken from the stripped path.
        const std::size_t open = path.find("(*)");
        const std::string bare = StripComputer(path);
        const std::size_t bareOpen = bare.find('(');
        if (open == std::string::npos || bareOpen == std::string::npos || bare.empty()) {
            return std::nullopt;
        }
        // Skips the leading backslash: in "\GPU(*)\Load" the parenthesis is at 4, so three
        // characters from position 1 give "GPU".
        const std::string object = bare.substr(1, bareOpen - 1);
        auto it = state_.objects.find(object);
        if (it == state_.objects.end()) {
            return std::nullopt;
        }
        std::vector<std::string> out;
        for (const std::string& instance : it->second) {
            // With instances a and b, "\\PC\GPU(*)\Load" becomes "\\PC\GPU(a)\Load" and
            // "\\PC\GPU(b)\Load"; the 3 is the length of "(*)". An object without instances gives
            // an empty list, not nullopt.
            out.push_back(path.substr(0, open) + "(" + instance + ")" + path.substr(open + 3));
        }
        return out;
    }

    std::optional<std::vector<std::string>> ObjectInstances(const std::string& object) override {
        std::lock_guard guard(mutex_);
        auto it = state_.objects.find(object);
        if (it == state_.objects.end()) {
            return std::nullopt;
        }
        return it->second;
    }

    // "\\PC\Object(i)\Counter" -> "\Object(i)\Counter".
    static std::string StripComputer(const std::string& path) {
        // Searching backwards from position 0 tests the prefix only. The next backslash is then
        // sought after the first two, so "\\PC" alone yields an empty string.
        if (path.rfind("\\\\", 0) == 0) {
            const std::size_t next = path.find('\\', 2);
            return next == std::string::npos ? std::string{} : path.substr(next);
        }
        return path;
    }

  private:
    class Query : public IPdhQuery {
      public:
        explicit Query(FakePdh& owner) : owner_(owner) {}
        ~Query() override {
            std::lock_guard guard(owner_.mutex_);
            // Gives back the counters that were never removed one by one, so the total covers only
            // queries still alive.
            owner_.state_.counters -= static_cast<int>(paths_.size());
        }
        std::uint32_t AddCounter(const std::string& path, bool /*english*/, std::uint64_t& handle) override {
            std::lock_guard guard(owner_.mutex_);
            // Stored without the computer name, because the keys in values and the entries in
            // invalid are written that way.
            const std::string bare = StripComputer(path);
            const std::size_t open = bare.find('(');
            const std::size_t close = bare.find(')');
            if (open == std::string::npos || close == std::string::npos || close < open) {
                return 0xC0000BB9;  // bad counter path
            }
            const std::string object = bare.substr(1, open - 1);
            // Only the object is checked here. An unknown instance or counter is accepted and
            // shows up later as kPdhNoData.
            if (owner_.state_.objects.count(object) == 0) {
                return 0xC0000BB8;  // no object
            }
            // Handles start at 1 and are not reused after removal, but two queries can hand out
            // the same number.
            handle = ++next_;
            paths_[handle] = bare;
            ++owner_.state_.counters;
            return 0;
        }
        void RemoveCounter(std::uint64_t handle) override {
            std::lock_guard guard(owner_.mutex_);
            // Removing an unknown or already removed handle leaves the count alone.
            if (paths_.erase(handle) != 0) {
                --owner_.state_.counters;
            }
        }
        std::uint32_t Collect() override {
            std::lock_guard guard(owner_.mutex_);
            // Counted even when collectStatus reports a failure.
            ++owner_.state_.collections;
            return owner_.state_.collectStatus;
        }
        std::uint32_t FormattedDouble(std::uint64_t handle, std::uint32_t& counterStatus,
                                      double& value) override {
            std::lock_guard guard(owner_.mutex_);
            auto it = paths_.find(handle);
            if (it == paths_.end()) {
                return 0xC0000BBC;
            }
            auto v = owner_.state_.values.find(it->second);
            if (v == owner_.state_.values.end()) {
                return kPdhNoData;
            }
            counterStatus = 0;
            for (const std::string& bad : owner_.state_.invalid) {
                if (bad == it->second) {
                    // The call still returns 0 and fills in the value, so a caller has to check
                    // counterStatus as well as the result.
                    counterStatus = kPdhCstatusInvalidData;
                }
            }
            value = v->second;
            return 0;
        }

      private:
        FakePdh& owner_;
        std::map<std::uint64_t, std::string> paths_;
        std::uint64_t next_ = 0;
    };

    // Mutable so that the const Get can lock it.
    mutable std::mutex mutex_;
    State state_;
};

}  // namespace platform::fake
