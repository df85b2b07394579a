#pragma once
// Libraries as tables of exports. A test registers a "library" under a full path or a bare file
// name; loads hand out modules that count how often the library was loaded and freed.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/text_less.h"
#include "platform/modules.h"

namespace platform::fake {

struct FakeLibrary {
    std::map<std::string, void*> exports;  // export names are case-sensitive, as in a PE file
    int loads = 0;
    int frees = 0;
    int Loaded() const { return loads - frees; }  // modules currently alive
};

class FakeModuleLoader : public IModuleLoader {
  public:
    std::string programFolder = "C:\\Program Files\\Quillon\\";
    // Every path / name asked for, in order (to check how a library was requested).
    std::vector<std::string> requests;

    // Registers a library under a full path ("C:\\x\\a.dll") or a bare name ("a.dll"); the returned
    // record stays valid as long as the loader or any module of it lives.
    std::shared_ptr<FakeLibrary> AddLibrary(const std::string& pathOrName,
                                            std::map<std::string, void*> exports = {});
    std::shared_ptr<FakeLibrary> Library(const std::string& pathOrName) const;

    // Totals over every library.
    int TotalLoads() const;
    int TotalFrees() const;

    std::unique_ptr<IModule> LoadFromPath(std::string_view path) override;
    // Looks for the name as registered, then in the program folder (the safe search order).
    std::unique_ptr<IModule> LoadByName(std::string_view fileName) override;
    std::string ProgramFolder() const override { return programFolder; }

  private:
    std::unique_ptr<IModule> Open(const std::shared_ptr<FakeLibrary>& library);

    std::map<std::string, std::shared_ptr<FakeLibrary>, TextLess> libraries_;
};

}  // namespace platform::fake
