// Update check: fetch the update information, offer a newer version, download its installer,
// verify it (digest from the update information, Authenticode signature of the pinned publisher)
// and start it with the silent-install switches. Nothing downloaded runs unless both checks pass.
#include "app/form_main.h"
#include "app/version_label.h"
#include "core/log.h"
#include "update/download_outcome.h"
#include "update/publisher.h"
#include "update/sha256.h"
#include "update/update_settings.h"

namespace app {
namespace {

// Runs an update as a chain of callbacks: the check fetches a text, the text is parsed into
// UpdInfo and may open the popup, and the popup's button fetches the installer. Successful and
// failed transfers meet in FinishInstallerDownload, which collects facts about the file and lets
// DecideDownload choose the outcome. The check has to come first, since UpdInfo holds the digest
// the file is compared with. HTTPGetUpdate holds the running download and, while set, blocks a
// second one.
constexpr char kLogWhere[] = "Update";
// The update information is a few lines; anything much larger is not it.
constexpr std::size_t kMaxUpdateInfoBytes = 64 * 1024;

// The words are chosen to follow "signature" in the log line. The switch has no default, so a
// compiler can warn about a verdict added later; the last return covers values outside the
// enumeration.
const char* VerdictText(update::TSignatureVerdict verdict) {
    switch (verdict) {
        case update::TSignatureVerdict::Trusted:
            return "from the pinned publisher";
        case update::TSignatureVerdict::Unsigned:
            return "missing";
        case update::TSignatureVerdict::Invalid:
            return "invalid";
        case update::TSignatureVerdict::OtherPublisher:
            return "from another publisher";
    }
    return "unknown";
}

// Says which check refused the installer, so a refusal can be told apart in the log.
void LogRefusal(const update::TDownloadFacts& facts, const platform::SignatureInfo& signature) {
    // Both checks are examined even if the first one fails, and their reasons are joined with ";
    // ". An installer that passes leaves the text empty and nothing is logged.
    std::string reasons;
    if (facts.fileSha256 != facts.expectedSha256) {
        reasons = "digest " + facts.fileSha256 + " is not the announced " + facts.expectedSha256;
    }
    if (facts.signature != update::TSignatureVerdict::Trusted) {
        reasons += (reasons.empty() ? "" : "; ") + std::string("signature ") + VerdictText(facts.signature) +
                   ", signer \"" + signature.signerName + "\"";
    }
    if (!reasons.empty()) {
        core::log::Warning(kLogWhere, "installer refused: " + reasons);
    }
}

// Shared by the information and installer requests so that both send the same headers. noCache
// matters most for the information, where a stale copy would hide a newer version.
platform::HttpRequest UpdateRequest(std::string url) {
    platform::HttpRequest request;
    request.url = std::move(url);
    request.userAgent = std::string(update::kUserAgent);
    request.referer = std::string(update::kReferer);
    request.acceptTypes = std::string(update::kAcceptTypes);
    request.noCache = true;
    return request;
}

}  // namespace

void TFormMain::StartUpdateCheck() {
    if (platform_.http == nullptr) {
        return;
    }
    const std::string host = update::UpdateHost(platform_.registry, kProgramKey);
    // HTTPResult holds the body of the last finished request; NoHTTPErr says the last transfer of the
    // update check (information or installer) ended without a transfer error.
    HTTPResult.clear();
    // Set before the request is made, so it cannot overwrite what the callback stores.
    NoHTTPErr = true;
    // The callback uses this form, so the form must outlive the request, whose handle is kept in
    // HTTPGet. The answer is limited to 64 * 1024 = 65536 bytes.
    HTTPGet =
        platform_.http->GetText(UpdateRequest(update::UpdateInfoUrl(host)), kMaxUpdateInfoBytes,
                                [this](const platform::HttpResult& result) {
                                    NoHTTPErr = result.ok;
                                    if (result.ok) {
                                        HTTPResult = result.body;
                                        HTTPGetResult(result.body);
                                    } else {
                                        // No answer means no update indication at all.
                                        core::log::Info(kLogWhere, "update information: " + result.error);
                                    }
                                });
}

// The text comes from the network, so any exception while reading it is logged and goes no
// further; the user then simply sees no offer.
void TFormMain::HTTPGetResult(const std::string& text) {
    try {
        const std::optional<platform::FileVersion> version =
            platform_.versions != nullptr ? platform_.versions->FileVersionOf("") : std::nullopt;
        // If the program's own version cannot be read, an empty text is passed to ParseUpdateInfo
        // in its place.
        const std::string thisVersion = version ? VersionNumberText(*version) : std::string();
        UpdInfo = update::ParseUpdateInfo(text, thisVersion);
        ProcessMessages();
        if (update::OffersUpdate(UpdInfo)) {
            ShowUpdatePopup();
        }
    } catch (...) {
        core::log::Swallowed("Update: reading the update information");
    }
}

void TFormMain::RzBmpButtonUpdateCancelClick(ui::TControl& /*sender*/) {
    AdvSmoothPopupUpdate->ClosePopup();
}

// Only starts the transfer; its end is reported later through the callback.
void TFormMain::RzBmpButtonUpdateDownloadClick(ui::TControl& /*sender*/) {
    if (HTTPGetUpdate || platform_.http == nullptr || platform_.files == nullptr || AppDataDir.empty()) {
        return;  // a download is running already, or there is nowhere to put one
    }
    AdvSmoothWin8MarqueeUpdate->Show();
    const std::string target = AppDataDir + std::string(update::kInstallerFileName);
    // An earlier installer must go first, or a transfer that fails could leave the old file to be
    // taken for the new one. If it cannot be removed, the method returns before HTTPGetUpdate is
    // set, so the button can be used again.
    if (platform_.files->FileExists(target) && !platform_.files->RemoveFile(target)) {
        AdvSmoothPopupUpdate->ClosePopup();
        ShowUpdateDialog(AdvMetroTaskDialogError, TMessage::UpdateOldInstallerUndeletable,
                         Message(TMessage::UpdateDeleteByHand) + "\r\r" + target, TMessage::UpdateFailed);
        return;
    }
    ProcessMessages();
    const std::string host = update::UpdateHost(platform_.registry, kProgramKey);
    NoHTTPErr = true;
    // target is captured by value because this method has usually returned by the time the
    // callback runs.
    HTTPGetUpdate = platform_.http->GetFile(UpdateRequest(update::InstallerUrl(host)), target,
                                            [this, target](const platform::HttpResult& result) {
                                                if (result.ok) {
                                                    HTTPGetUpdateDoneFile(target, result.bytes);
                                                } else {
                                                    HTTPGetUpdateError(result.error);
                                                }
                                            });
    ProcessMessages();
}

void TFormMain::HTTPGetUpdateDoneFile(const std::string& /*fileName*/, std::uint64_t /*fileSize*/) {
    // The size on disk decides, not the count the transfer reported.
    FinishInstallerDownload(false);
}

// A failed transfer takes the same path as a finished one, so that DecideDownload can also ask for
// a partly written file to be deleted.
void TFormMain::HTTPGetUpdateError(const std::string& error) {
    NoHTTPErr = false;
    core::log::Warning(kLogWhere, "installer download: " + error);
    FinishInstallerDownload(true);
}

// Collects size, digest and signature in that order, then acts on the decision: delete the file if
// asked, start it, or close the popup and show a dialog.
void TFormMain::FinishInstallerDownload(bool transferFailed) {
    const std::string target = AppDataDir + std::string(update::kInstallerFileName);
    update::TDownloadFacts facts;
    facts.transferFailed = transferFailed;
    facts.expectedSha256 = UpdInfo.NetSha256;
    if (platform_.files != nullptr) {
        facts.fileSize = platform_.files->FileSize(target);
    }
    if (update::NeedsVerification(facts)) {
        // The whole file is read into memory for hashing. If it cannot be read, the digest stays
        // empty and does not match an announced one.
        const std::optional<std::string> bytes = platform_.files->ReadFile(target);
        facts.fileSha256 = bytes ? update::Sha256Hex(*bytes) : std::string();
        // Without a signature verifier a default SignatureInfo is judged by the same rule as a
        // real one, so the check is not skipped.
        const platform::SignatureInfo signature = platform_.signatures != nullptr
                                                      ? platform_.signatures->Verify(target)
                                                      : platform::SignatureInfo{};
        facts.signature = update::SignatureVerdict(signature, PublisherKeySha256);
        LogRefusal(facts, signature);
    }
    update::TDownloadDecision decision = update::DecideDownload(facts);
    // A failed deletion is only logged; it does not change the outcome chosen above.
    if (decision.deleteFile && platform_.files != nullptr && !platform_.files->RemoveFile(target)) {
        core::log::Warning(kLogWhere, "a refused installer could not be deleted: " + target);
    }
    if (decision.outcome == update::TDownloadOutcome::StartInstaller) {
        // The transfer is over, so its handle is released before the launch. If the launch fails,
        // the abort further down finds nothing to do.
        HTTPGetUpdate.reset();
        if (platform_.processes != nullptr &&
            platform_.processes->ShellOpen(target, update::kInstallerParameters)) {
            // The installer replaces this program's files: end at once.
            Terminate();
            return;
        }
        core::log::Warning(kLogWhere, "the installer could not be started: " + target);
        // A failed launch is turned into an ordinary failure so that the user gets the dialog
        // below. The file is left in place; the next download removes it first.
        decision.outcome = update::TDownloadOutcome::Failed;
    }
    AdvSmoothPopupUpdate->ClosePopup();
    // Clearing the handle is what allows the download button to work again.
    if (HTTPGetUpdate) {
        HTTPGetUpdate->Abort();
        HTTPGetUpdate.reset();
    }
    // Only a file that is too small gets the text about an incomplete download. Other failures, a
    // refused installer included, share the general text, and the log holds the exact reason.
    if (decision.outcome == update::TDownloadOutcome::TooSmall) {
        ShowUpdateDialog(AdvMetroTaskDialogOKCancel, TMessage::UpdateFailed,
                         Message(TMessage::UpdateDownloadIncomplete), TMessage::UpdateTryLater);
    } else {
        ShowUpdateDialog(AdvMetroTaskDialogOKCancel, TMessage::UpdateFailed,
                         Message(TMessage::UpdateDownloadFailed), TMessage::UpdateCheckConnection);
    }
}

// instruction and footer are message identifiers, while content arrives as finished text because
// one caller appends a file path to it. The dialogs are reused, so all three texts are set on each
// call.
void TFormMain::ShowUpdateDialog(ui::TTaskDialog* dialog, TMessage instruction, const std::string& content,
                                 TMessage footer) {
    dialog->Instruction = Message(instruction);
    dialog->Content = content;
    dialog->Footer = Message(footer);
    dialog->Execute(Host());
}

}  // namespace app
