#pragma once
// The publisher whose signature an installer must carry. The program pins the publisher by the
// SHA-256 of its signing certificate's public key (DER SubjectPublicKeyInfo): a renewed certificate
// with the same key still matches, a certificate anyone else obtained does not.
#include <string>
#include <string_view>

#include "platform/code_signature.h"
#include "update/download_outcome.h"

namespace update {

// The pin built into this program (set when the program is built for a signing certificate;
// empty in builds without one, which then accept no installer at all).
std::string_view PinnedPublisherKeySha256();

// The verdict on a signature against a pinned key (lower-case hex). An empty pin matches nothing.
TSignatureVerdict SignatureVerdict(const platform::SignatureInfo& signature,
                                   std::string_view pinnedKeySha256);

}  // namespace update
