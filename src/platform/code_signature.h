#pragma once
// Authenticode signatures of executable files: whether the system trusts the signature, and who
// signed. Deciding whether that signer is acceptable is the caller's business.
#include <string>
#include <string_view>

namespace platform {

enum class SignatureStatus {
    Valid,     // the signature verifies and chains to a trusted root
    Unsigned,  // the file carries no signature
    Invalid,   // signature present but the file was changed, or the chain is not trusted
};

struct SignatureInfo {
    SignatureStatus status = SignatureStatus::Unsigned;
    // DER SubjectPublicKeyInfo of the signer certificate (the signer's public key); empty unless Valid.
    std::string signerPublicKey;
    // Subject common name of the signer, for the diagnostics log.
    std::string signerName;
};

class ICodeSignatures {
  public:
    virtual ~ICodeSignatures() = default;
    virtual SignatureInfo Verify(std::string_view path) const = 0;
};

}  // namespace platform
