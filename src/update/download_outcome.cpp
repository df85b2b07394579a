#include "update/download_outcome.h"

namespace update {

bool NeedsVerification(const TDownloadFacts& facts) {
    return facts.fileSize.has_value() && *facts.fileSize > kSmallestInstallerBytes;
}

TDownloadDecision DecideDownload(const TDownloadFacts& facts) {
    if (!facts.fileSize) {
        return {TDownloadOutcome::Failed, false};
    }
    if (*facts.fileSize <= kSmallestInstallerBytes) {
        return {TDownloadOutcome::TooSmall, true};
    }
    // An empty expected digest never matches: an update without a digest is not run.
    const bool digestMatches = !facts.expectedSha256.empty() && facts.fileSha256 == facts.expectedSha256;
    if (!digestMatches || facts.signature != TSignatureVerdict::Trusted) {
        return {TDownloadOutcome::Failed, true};
    }
    return {TDownloadOutcome::StartInstaller, false};
}

}  // namespace update
