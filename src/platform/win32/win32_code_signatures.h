#pragma once
// Authenticode verification with WinVerifyTrust; the signer comes from the verified chain.
#include "platform/code_signature.h"

namespace platform::win32 {

class Win32CodeSignatures : public ICodeSignatures {
  public:
    SignatureInfo Verify(std::string_view path) const override;
};

}  // namespace platform::win32
