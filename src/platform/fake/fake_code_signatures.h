#pragma once
// Signatures by file content: a test registers what the verifier says for a given file body.
#include <map>
#include <optional>
#include <vector>
#include <string>

#include "platform/code_signature.h"
#include "platform/file_system.h"

namespace platform::fake {

class FakeCodeSignatures : public ICodeSignatures {
  public:
    const IFileSystem* files = nullptr;
    // File body -> verdict; bodies not listed are unsigned.
    std::map<std::string, SignatureInfo> byContent;
    mutable std::vector<std::string> verifiedPaths;

    SignatureInfo Verify(std::string_view path) const override {
        verifiedPaths.emplace_back(path);
        const std::optional<std::string> body = files != nullptr ? files->ReadFile(path) : std::nullopt;
        if (!body) {
            return {};
        }
        const auto it = byContent.find(*body);
        return it == byContent.end() ? SignatureInfo{} : it->second;
    }
};

}  // namespace platform::fake
