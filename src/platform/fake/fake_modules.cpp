/*
 * Simulates loading libraries by looking up registered records and wrapping them in modules. Each
 * module shares ownership of its record and counts one load when created and one free when
 * destroyed, so a test can detect leaked modules by comparing the totals.
 */
#include "platform/fake/fake_modules.h"

namespace platform::fake {
namespace {

class FakeModule : public IModule {
  public:
    explicit FakeModule(std::shared_ptr<FakeLibrary> library) : library_(std::move(library)) {
        ++library_->loads;
    }
    ~FakeModule() override { ++library_->frees; }
    // A copy would add a free without a load and upset the counts.
    FakeModule(const FakeModule&) = delete;
    FakeModule& operator=(const FakeModule&) = delete;

    void* Resolve(std::string_view exportName) const override {
        const auto it = library_->exports.find(std::string(exportName));
        return it == library_->exports.end() ? nullptr : it->second;
    }

  private:
    std::shared_ptr<FakeLibrary> library_;
};

}  // namespace

std::shared_ptr<FakeLibrary> FakeModuleLoader::AddLibrary(const std::string& pathOrName,
                                                          std::map<std::string, void*> exports) {
    auto library = std::make_shared<FakeLibrary>();
    library->exports = std::move(exports);
    // Registering the same name again replaces the record. Modules already open keep the old one,
    // whose counts then drop out of the totals.
    libraries_[pathOrName] = library;
    return library;
}

std::shared_ptr<FakeLibrary> FakeModuleLoader::Library(const std::string& pathOrName) const {
    const auto it = libraries_.find(pathOrName);
    return it == libraries_.end() ? nullptr : it->second;
}

int FakeModuleLoader::TotalLoads() const {
    int total = 0;
    for (const auto& entry : libraries_) {
        total += entry.second->loads;
    }
    return total;
}

int FakeModuleLoader::TotalFrees() const {
    int total = 0;
    for (const auto& entry : libraries_) {
        total += entry.second->frees;
    }
    return total;
}

std::unique_ptr<IModule> FakeModuleLoader::Open(const std::shared_ptr<FakeLibrary>& library) {
    // A null record means the lookup failed; the caller gets no module and no load is counted.
    if (!library) {
        return nullptr;
    }
    return std::make_unique<FakeModule>(library);
}

std::unique_ptr<IModule> FakeModuleLoader::LoadFromPath(std::string_view path) {
    // Recorded before the lookup, so failed requests are listed too.
    requests.emplace_back(path);
    const auto it = libraries_.find(path);
    return Open(it == libraries_.end() ? nullptr : it->second);
}

std::unique_ptr<IModule> FakeModuleLoader::LoadByName(std::string_view fileName) {
    requests.emplace_back(fileName);
    auto it = libraries_.find(fileName);
    if (it == libraries_.end()) {
        // With the default folder, "a.dll" is tried next as "C:\Program Files\Quillon\a.dll";
        // programFolder needs its trailing backslash because the parts are simply joined.
        it = libraries_.find(programFolder + std::string(fileName));
    }
    return Open(it == libraries_.end() ? nullptr : it->second);
}

}  // namespace platform::fake
