/*
 * Checks how a file's signature and the pinned key hash become one verdict. The pin is the SHA-256
 * of the publisher's public key in hex, and SignatureVerdict compares it with the hash of the
 * signer's key only when the signature itself is valid.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "update/publisher.h"
#include "update/sha256.h"

namespace {

using platform::SignatureInfo;
using platform::SignatureStatus;
using update::TSignatureVerdict;

const std::string kKey = "0\x82\x01\"0\r\x06\t*\x86H\x86\xf7\r\x01\x01\x01\x05\x00 publisher key";

TEST(PublisherPin, VerdictFromSignatureAndPin) {
    // Taken from the key by the same hash function, so the rows stay right if kKey changes.
    const std::string pin = update::Sha256Hex(kKey);
    struct Case {
        SignatureInfo signature;
        std::string pin;
        TSignatureVerdict verdict;
    };
    // An unsigned or invalid signature keeps that verdict whatever the key: the last row has the
    // pinned key and is still Invalid. An upper-case pin matches too. An empty pin matches no key,
    // and an empty key is refused even when the pin is the hash of empty text.
    const Case cases[] = {
        {{SignatureStatus::Valid, kKey, "Brevant"}, pin, TSignatureVerdict::Trusted},
        {{SignatureStatus::Valid, kKey, "Brevant"}, core::UpperCase(pin), TSignatureVerdict::Trusted},
        {{SignatureStatus::Valid, kKey + "x", "Brevant"}, pin, TSignatureVerdict::OtherPublisher},
        // The name is only for the log: another key under the same name is another publisher.
        {{SignatureStatus::Valid, "other key", "Brevant"}, pin, TSignatureVerdict::OtherPublisher},
        {{SignatureStatus::Valid, kKey, "Brevant"}, "", TSignatureVerdict::OtherPublisher},
        {{SignatureStatus::Valid, "", "Brevant"}, update::Sha256Hex(""), TSignatureVerdict::OtherPublisher},
        {{SignatureStatus::Unsigned, "", ""}, pin, TSignatureVerdict::Unsigned},
        {{SignatureStatus::Invalid, kKey, ""}, pin, TSignatureVerdict::Invalid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(update::SignatureVerdict(c.signature, c.pin), c.verdict)
            << c.signature.signerPublicKey << " " << c.pin;
    }
}

}  // namespace
