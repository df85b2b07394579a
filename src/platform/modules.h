#pragma once
// Loading libraries and resolving their exports at run time.
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class IModule {
  public:
    virtual ~IModule() = default;  // frees the library
    // Address of an export, or nullptr.
    virtual void* Resolve(std::string_view exportName) const = 0;
};

class IModuleLoader {
  public:
    virtual ~IModuleLoader() = default;
    // A library by full path; nullptr when it cannot be loaded.
    virtual std::unique_ptr<IModule> LoadFromPath(std::string_view path) = 0;
    // A library by bare file name through the safe search order (program folder, then System32).
    virtual std::unique_ptr<IModule> LoadByName(std::string_view fileName) = 0;
    // Folder of the running program, with a trailing backslash.
    virtual std::string ProgramFolder() const = 0;
};

// Casts a resolved export to a function pointer type.
template <typename Fn>
Fn ExportAs(const IModule& module, std::string_view name) {
    return reinterpret_cast<Fn>(module.Resolve(name));
}

}  // namespace platform
