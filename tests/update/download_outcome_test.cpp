/*
 * Checks the decision made once a download has ended: start the installer, fail, or report the
 * file as too small, and whether the file is to be deleted. Each table row hands ready-made facts
 * to DecideDownload, so no file, network or signature is touched. The rows also fix the order of
 * the rules: size comes before everything else, then hash and signature together decide, and a
 * transfer error alone does not refuse a file. The last test holds NeedsVerification to the same
 * size limit, because hash and signature matter only above it.
 */
#include <gtest/gtest.h>

#include "update/download_outcome.h"

namespace {

using update::DecideDownload;
using update::TDownloadFacts;
using update::TDownloadOutcome;
using update::TSignatureVerdict;

// Two different texts as long as a SHA-256 digest in hex. Nothing is hashed here: a mismatch is
// made by putting kOther where the file's hash goes and kGood where the announced one goes.
const std::string kGood(64, 'a');
const std::string kOther(64, 'b');

// Rows are filled by position, here and in TDownloadFacts. The file's hash and the announced hash
// stand side by side with the same type, so swapping them would still compile.
struct OutcomeCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    TDownloadFacts facts;
    TDownloadOutcome outcome;
    // False where the installer starts, since it still needs the file, and where the size is
    // nullopt, since there is no file to delete; true in the other rows.
    bool deleteFile;
};

class DownloadOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(DownloadOutcome, Decision) {
    const OutcomeCase& c = GetParam();
    const update::TDownloadDecision decision = DecideDownload(c.facts);
    EXPECT_EQ(decision.outcome, c.outcome);
    EXPECT_EQ(decision.deleteFile, c.deleteFile);
}

// The limit is 2200 bytes: 2200 is still too small, 2201 goes on to the hash and signature. A
// failed transfer of 512 bytes is therefore TooSmall, not Failed, while one that left all 4718592
// bytes with the right hash and signature starts. An empty announced hash fails even with a
// trusted signature.
INSTANTIATE_TEST_SUITE_P(
    Table, DownloadOutcome,
    testing::Values(OutcomeCase{"GoodHashAndSignatureStarts",
                                {false, 4718592, kGood, kGood, TSignatureVerdict::Trusted},
                                TDownloadOutcome::StartInstaller,
                                false},
                    OutcomeCase{"WrongHashFails",
                                {false, 4718592, kOther, kGood, TSignatureVerdict::Trusted},
                                TDownloadOutcome::Failed,
                                true},
                    OutcomeCase{"UnsignedFails",
                                {false, 4718592, kGood, kGood, TSignatureVerdict::Unsigned},
                                TDownloadOutcome::Failed,
                                true},
                    OutcomeCase{"BrokenSignatureFails",
                                {false, 4718592, kGood, kGood, TSignatureVerdict::Invalid},
                                TDownloadOutcome::Failed,
                                true},
                    OutcomeCase{"OtherPublisherFails",
                                {false, 4718592, kGood, kGood, TSignatureVerdict::OtherPublisher},
                                TDownloadOutcome::Failed,
                                true},
                    OutcomeCase{"NoAnnouncedHashFails",
                                {false, 4718592, kGood, "", TSignatureVerdict::Trusted},
                                TDownloadOutcome::Failed,
                                true},
                    OutcomeCase{"TransferErrorWithCompleteValidFileStarts",
                                {true, 4718592, kGood, kGood, TSignatureVerdict::Trusted},
                                TDownloadOutcome::StartInstaller,
                                false},
                    OutcomeCase{"TransferErrorWithPartialFileIsRefused",
                                {true, 1048576, kOther, kGood, TSignatureVerdict::Invalid},
                                TDownloadOutcome::Failed,
                                true},
                    OutcomeCase{"TransferErrorWithoutFileFails",
                                {true, std::nullopt, "", kGood, TSignatureVerdict::Unsigned},
                                TDownloadOutcome::Failed,
                                false},
                    OutcomeCase{"SmallestAllowedSizeIsTooSmall",
                                {false, 2200, kGood, kGood, TSignatureVerdict::Trusted},
                                TDownloadOutcome::TooSmall,
                                true},
                    OutcomeCase{"OneByteMoreIsChecked",
                                {false, 2201, kGood, kGood, TSignatureVerdict::Trusted},
                                TDownloadOutcome::StartInstaller,
                                false},
                    OutcomeCase{"EmptyFileIsTooSmall",
                                {false, 0, "", kGood, TSignatureVerdict::Unsigned},
                                TDownloadOutcome::TooSmall,
                                true},
                    OutcomeCase{"TransferErrorWithSmallFileIsTooSmall",
                                {true, 512, "", kGood, TSignatureVerdict::Unsigned},
                                TDownloadOutcome::TooSmall,
                                true}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// Shares its name with the fixture above without a clash, because the table's tests run under the
// suite name Table/DownloadOutcome.
TEST(DownloadOutcome, OnlyFilesLargerThanTheLimitAreVerified) {
    EXPECT_FALSE(update::NeedsVerification({false, std::nullopt, "", "", TSignatureVerdict::Unsigned}));
    EXPECT_FALSE(update::NeedsVerification({false, 2200, "", "", TSignatureVerdict::Unsigned}));
    EXPECT_TRUE(update::NeedsVerification({false, 2201, "", "", TSignatureVerdict::Unsigned}));
}

}  // namespace
