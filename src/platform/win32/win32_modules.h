#pragma once
// Libraries loaded only from the program folder, System32 or a full path, never from the
// current directory or PATH.
#include "platform/modules.h"

namespace platform::win32 {

class Win32ModuleLoader : public IModuleLoader {
  public:
    // Restricts the process's default library search (SetDefaultDllDirectories) once.
    Win32ModuleLoader();

    std::unique_ptr<IModule> LoadFromPath(std::string_view path) override;
    // Bare file names only; a name with a folder part gives nullptr.
    std::unique_ptr<IModule> LoadByName(std::string_view fileName) override;
    std::string ProgramFolder() const override;

  private:
    bool searchFlags_ = false;  // the LOAD_LIBRARY_SEARCH_* flags are understood
};

}  // namespace platform::win32
