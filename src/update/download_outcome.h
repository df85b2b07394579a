#pragma once
// What happens to a downloaded installer. Pure: the facts about the file in, the decision out.
// Downloaded code never runs unchecked: a file whose digest differs from the announced one, or
// whose signature is missing, broken or from another publisher, is deleted and reported as a
// failed download. A transfer error does not matter when the file on disk is complete and valid;
// a partial file fails the digest.
#include <cstdint>
#include <optional>
#include <string>

namespace update {

// Files of at most this many bytes are error pages or stubs, not an installer.
inline constexpr std::uint64_t kSmallestInstallerBytes = 2200;

enum class TSignatureVerdict {
    Trusted,         // valid Authenticode signature from the pinned publisher
    Unsigned,        // no signature at all
    Invalid,         // signature present but broken, untrusted or revoked
    OtherPublisher,  // valid signature, but the signer is not the pinned publisher
};

struct TDownloadFacts {
    bool transferFailed = false;            // the transfer reported an error
    std::optional<std::uint64_t> fileSize;  // size on disk; nullopt when there is no file
    std::string fileSha256;                 // lower-case hex of the file on disk
    std::string expectedSha256;             // from the update information
    TSignatureVerdict signature = TSignatureVerdict::Unsigned;
};

enum class TDownloadOutcome {
    StartInstaller,  // run it with the silent switches and end the program
    TooSmall,        // the too-small dialog (messages 17, 20, 21)
    Failed,          // the failed-download dialog (messages 17, 18, 19)
};

// The decision, and whether the file must be deleted first.
struct TDownloadDecision {
    TDownloadOutcome outcome = TDownloadOutcome::Failed;
    bool deleteFile = false;
    bool operator==(const TDownloadDecision&) const = default;
};

// Whether the digest of the file and its signature need to be checked at all: only a file large
// enough to be an installer is looked at further.
bool NeedsVerification(const TDownloadFacts& facts);

TDownloadDecision DecideDownload(const TDownloadFacts& facts);

}  // namespace update
