#pragma once
// An in-memory module loader for the library loaders' tests: each "file" is a table of export
// names to plain functions; the loader records what was asked for and which modules are still
// loaded.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/modules.h"

namespace sensors::testing {

using Exports = std::map<std::string, void*, std::less<>>;

template <typename Fn>
void* ExportOf(Fn* fn) {
    return reinterpret_cast<void*>(fn);
}

class FakeModuleLoader : public platform::IModuleLoader {
  public:
    // Makes `name` (a path or a bare file name) loadable with these exports.
    void AddLibrary(std::string name, Exports exports) { libraries_[std::move(name)] = std::move(exports); }

    std::unique_ptr<platform::IModule> LoadFromPath(std::string_view path) override {
        lastPath = std::string(path);
        return Open(path);
    }
    std::unique_ptr<platform::IModule> LoadByName(std::string_view fileName) override {
        lastName = std::string(fileName);
        return Open(fileName);
    }
    std::string ProgramFolder() const override { return "C:\\Program\\"; }

    int loadCount = 0;
    int liveModules = 0;  // loaded and not yet freed
    std::string lastPath;
    std::string lastName;

  private:
    class Module : public platform::IModule {
      public:
        Module(const Exports& exports, int& live) : exports_(exports), live_(live) { ++live_; }
        ~Module() override { --live_; }
        void* Resolve(std::string_view name) const override {
            const auto it = exports_.find(name);
            return it == exports_.end() ? nullptr : it->second;
        }

      private:
        Exports exports_;
        int& live_;
    };

    std::unique_ptr<platform::IModule> Open(std::string_view name) {
        const auto it = libraries_.find(name);
        if (it == libraries_.end()) {
            return nullptr;
        }
        ++loadCount;
        return std::make_unique<Module>(it->second, liveModules);
    }

    std::map<std::string, Exports, std::less<>> libraries_;
};

}  // namespace sensors::testing
