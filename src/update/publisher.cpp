/*
 * Judges an installer's signature in two stages: the platform's status settles unsigned and
 * invalid ones, and only a valid signature has its signer's key hashed and compared with the pin
 * compiled into the program.
 */
#include "update/publisher.h"

#include "core/text.h"
#include "update/sha256.h"

// The build passes the pin of the certificate it signs with (QUILLON_PUBLISHER_KEY_SHA256).
#ifndef QUILLON_PUBLISHER_KEY_SHA256
#define QUILLON_PUBLISHER_KEY_SHA256 ""
#endif

namespace update {

std::string_view PinnedPublisherKeySha256() {
    return QUILLON_PUBLISHER_KEY_SHA256;
}

TSignatureVerdict SignatureVerdict(const platform::SignatureInfo& signature,
                                   std::string_view pinnedKeySha256) {
    switch (signature.status) {
        case platform::SignatureStatus::Unsigned:
            return TSignatureVerdict::Unsigned;
        case platform::SignatureStatus::Invalid:
            return TSignatureVerdict::Invalid;
        case platform::SignatureStatus::Valid:
            break;
    }
    // The pin is lowered because Sha256Hex returns lower case; a missing pin or key ends as
    // OtherPublisher.
    if (pinnedKeySha256.empty() || signature.signerPublicKey.empty() ||
        Sha256Hex(signature.signerPublicKey) != core::LowerCase(pinnedKeySha256)) {
        return TSignatureVerdict::OtherPublisher;
    }
    return TSignatureVerdict::Trusted;
}

}  // namespace update
