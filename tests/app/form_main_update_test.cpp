// The update check of the main window on a fake machine: request, offer, download, verification
// and the start of the installer or the dialog that reports why not.
#include <gtest/gtest.h>

#include "app/form_main.h"
#include "core/log.h"
#include "platform/fake/fake_platform.h"
#include "ui/recording_form_host.h"
#include "update/sha256.h"

namespace {

// The user's name holds letters outside ASCII, written as UTF-8 bytes, so each test that touches
// the target file also shows that such a path survives. The trailing backslash lets a file name be
// appended directly.
constexpr char kAppData[] =
    "C:\\Users\\\xC3\x85sa \xE5\xBC\xA0\\AppData\\Roaming\\Brevant Software\\Quillon\\";
const std::string kTarget = std::string(kAppData) + "quillon.exe";
const std::string kPublisherKey = "DER of the publisher's public key";
// Its length matches the Size line that UpdateFile writes.
const std::string kInstaller(5000, 'I');  // large enough to be an installer

// The size is always given as 5000, whatever is delivered later. The digest is inserted unchecked,
// so a test can announce one that cannot be read.
std::string UpdateFile(const std::string& version, const std::string& digest) {
    return "[Quillon]\nVersion=" + version + "\nSize=5000\nSHA256=" + digest + "\n";
}

// Prepares a machine on which an update succeeds, and each test then changes one thing. The usual
// course is an offer, which completes transfer 0, a click on the download button, which starts
// transfer 1, and the completion of that one. The window is declared last so that it is destroyed
// before the machine and the host.
struct UpdateTest : testing::Test {
    platform::fake::FakePlatform machine;
    ui::RecordingFormHost host;
    platform::Platform bundle;
    std::unique_ptr<app::TFormMain> form;

    UpdateTest() {
        machine.versions.fileVersions[""] = {2, 1, 0, 3};
        // The fake finds a signature by the file's content, so a body that is not entered here
        // does not count as signed by the publisher.
        machine.signatures.byContent[kInstaller] = {platform::SignatureStatus::Valid, kPublisherKey,
                                                    "Brevant"};
        bundle = machine.Get();
        form = std::make_unique<app::TFormMain>(bundle, std::vector<std::string>{});
        form->SetHost(&host);
        form->AppDataDir = kAppData;
        // The window holds only the hash of the publisher's key, and a signer's key is compared
        // through its hash.
        form->PublisherKeySha256 = update::Sha256Hex(kPublisherKey);
        machine.files.CreateDirectories(kAppData);
        // Each message names its own number, so a dialog can be recognised by the message it
        // shows.
        for (int n : {15, 16, 17, 18, 19, 20, 21, 33, 34, 39}) {
            form->LangStrings[static_cast<std::size_t>(n)] = "M" + std::to_string(n);
        }
        // Replaces two of the markers with real text, because the popup's caption is put together
        // from them and the versions. The spaces at the ends belong to the text.
        form->LangStrings[33] = "Load version ";
        form->LangStrings[34] = " to replace version ";
    }

    // Runs the check up to the open popup with the given update information.
    void Offer(const std::string& info) {
        form->StartUpdateCheck();
        // Exactly one transfer is expected, so a test that offers a second time has to clear the
        // list first. A failed assertion leaves only this helper and not the calling test.
        ASSERT_EQ(machine.http.transfers.size(), 1u);
        machine.http.Complete(0, {true, 200, "", info, info.size()});
    }
    // Announces the digest of the given body. What is actually delivered is decided later, when
    // the download is completed.
    void OfferInstaller(const std::string& body) { Offer(UpdateFile("2.104", update::Sha256Hex(body))); }

    // Goes through the window's mouse handling and not straight to the click handler, so a hidden
    // or covered button would not react. The point lies 5 pixels inside the button, in device
    // pixels for the current DPI.
    void ClickDownload() {
        const ui::TRect r = form->RzBmpButtonUpdateDownload->DeviceRect(form->Dpi());
        form->HandleMouseDown(ui::TMouseButton::Left, r.left + 5, r.top + 5);
        form->HandleMouseUp(ui::TMouseButton::Left, r.left + 5, r.top + 5);
    }
    // The newest transfer. It is the download only once a click has started one; before that it is
    // the request for the update information.
    platform::fake::FakeHttp::Transfer& Download() { return *machine.http.transfers.back(); }
};

TEST_F(UpdateTest, CheckAsksTheBuiltInHostOverHttpsWithTheProgramsHeaders) {
    form->StartUpdateCheck();
    ASSERT_EQ(machine.http.transfers.size(), 1u);
    const platform::HttpRequest& r = machine.http.transfers[0]->request;
    EXPECT_EQ(r.url, "https://www.brevant.de/update.ini");
    EXPECT_EQ(r.userAgent, "Brevant UpdInfo");
    EXPECT_EQ(r.referer, "Quillon - Update Wizard");
    EXPECT_EQ(r.acceptTypes, "*/*");
    EXPECT_TRUE(r.noCache);
    // The update information is received in memory; only the installer goes to a file.
    EXPECT_FALSE(machine.http.transfers[0]->toFile);
}

TEST_F(UpdateTest, HostSettingInTheRegistryRedirectsBothTransfers) {
    machine.registry.CreateKey(platform::RegRoot::CurrentUser, app::kProgramKey);
    // Written before the check starts. Host and port are replaced together, while the scheme and
    // the file names stay.
    platform::WriteString(machine.registry, platform::RegRoot::CurrentUser, app::kProgramKey, "UpdateHost",
                          "127.0.0.1:8443");
    OfferInstaller(kInstaller);
    EXPECT_EQ(machine.http.transfers[0]->request.url, "https://127.0.0.1:8443/update.ini");
    ClickDownload();
    EXPECT_EQ(Download().request.url, "https://127.0.0.1:8443/quillon.exe");
    EXPECT_EQ(Download().request.userAgent, "Brevant UpdInfo");
}

TEST_F(UpdateTest, NewerVersionOpensThePopupAboveTheVersionLabel) {
    OfferInstaller(kInstaller);
    EXPECT_EQ(form->UpdInfo.ThisVersion, "2.103");
    EXPECT_EQ(form->UpdInfo.NetVersion, "2.104");
    ASSERT_TRUE(form->AdvSmoothPopupUpdate->IsOpen());
    EXPECT_EQ(form->RzLabelUpdateInfo->Caption(), "Load version 2.104 to replace version 2.103.");
    EXPECT_FALSE(form->AdvSmoothWin8MarqueeUpdate->Visible());
    // x 10; y = the label's top minus its height minus 214, in the window's client area.
    const ui::TRect label = form->LabelVersion->AbsoluteRect();
    EXPECT_EQ(form->AdvSmoothPopupUpdate->Left(), 10);
    EXPECT_EQ(form->AdvSmoothPopupUpdate->Top(), label.top - label.Height() - 214);
    // In front of everything else on the window.
    EXPECT_EQ(form->Controls().back(), form->AdvSmoothPopupUpdate);
    // At 144 DPI the window scales the place by 1.5.
    form->SetDpi(144);
    const ui::TRect device = form->AdvSmoothPopupUpdate->DeviceRect(144);
    // The left edge is 10 * 1.5. The top may differ by one pixel, since the division here cuts off
    // the fraction.
    EXPECT_EQ(device.left, 15);
    EXPECT_NEAR(device.top, (label.top - label.Height() - 214) * 3 / 2, 1);
}

TEST_F(UpdateTest, NoPopupForTheSameVersionUnreadableFilesOrAFailedRequest) {
    // The first file is well formed and fails only because its version equals the running one. The
    // second has no version at all, and the third is newer but has no usable digest.
    for (const std::string& info : {UpdateFile("2.103", std::string(64, 'a')),
                                    std::string("<html>404</html>\n"), UpdateFile("2.104", "missing")}) {
        // The fake keeps finished transfers, and Offer completes number 0, which has to be the new
        // request.
        machine.http.transfers.clear();
        Offer(info);
        EXPECT_FALSE(form->AdvSmoothPopupUpdate->IsOpen()) << info;
    }
    machine.http.transfers.clear();
    form->StartUpdateCheck();
    machine.http.Complete(0, {false, 0, "no route to host", "", 0});
    EXPECT_FALSE(form->AdvSmoothPopupUpdate->IsOpen());
    // A check the user did not ask for stays silent when it fails.
    EXPECT_TRUE(host.dialogs.empty());
}

TEST_F(UpdateTest, CancelClosesThePopup) {
    OfferInstaller(kInstaller);
    const ui::TRect r = form->RzBmpButtonUpdateCancel->DeviceRect(form->Dpi());
    form->HandleMouseDown(ui::TMouseButton::Left, r.left + 5, r.top + 5);
    form->HandleMouseUp(ui::TMouseButton::Left, r.left + 5, r.top + 5);
    EXPECT_FALSE(form->AdvSmoothPopupUpdate->IsOpen());
    // Still only the request for the update information: cancelling starts no download.
    EXPECT_EQ(machine.http.transfers.size(), 1u);
}

TEST_F(UpdateTest, DownloadReplacesAnOldFileAndRunsTheMarquee) {
    machine.files.AddFile(kTarget, "old installer");
    OfferInstaller(kInstaller);
    ClickDownload();
    EXPECT_TRUE(form->AdvSmoothWin8MarqueeUpdate->Showing());
    // The old installer is gone before the new transfer has delivered anything, so a failed
    // download cannot leave it to be run.
    EXPECT_FALSE(machine.files.FileExists(kTarget));
    ASSERT_EQ(machine.http.transfers.size(), 2u);
    EXPECT_TRUE(Download().toFile);
    EXPECT_EQ(Download().targetPath, kTarget);
    EXPECT_EQ(Download().request.url, "https://www.brevant.de/quillon.exe");
    // A second click while the download runs starts nothing new.
    ClickDownload();
    EXPECT_EQ(machine.http.transfers.size(), 2u);
}

TEST_F(UpdateTest, OldFileThatCannotBeDeletedIsReportedAndNothingIsDownloaded) {
    machine.files.AddFile(kTarget, "old installer");
    // The locked file cannot be deleted. The download must then not start, or its outcome could be
    // judged by the old file.
    machine.files.locked.insert(kTarget);
    OfferInstaller(kInstaller);
    ClickDownload();
    EXPECT_EQ(machine.http.transfers.size(), 1u);
    EXPECT_FALSE(form->AdvSmoothPopupUpdate->IsOpen());
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].instruction, "M15");
    // The message and the path are separated by two carriage returns, which leaves an empty line
    // between them.
    EXPECT_EQ(host.dialogs[0].content, "M16\r\r" + kTarget);
    EXPECT_EQ(host.dialogs[0].footer, "M17");
    EXPECT_TRUE(host.dialogs[0].customButtons.empty());  // the error dialog, not OK/Cancel
}

// One way a download can end, and what has to follow. The name becomes part of the test name, so
// it may hold only letters, digits and underscores.
struct OutcomeCase {
    const char* name;
    bool transferOk;
    std::string written;  // what lands in the target file; empty for no file
    platform::SignatureInfo signature;
    bool starts;
    std::string content;  // dialog content when it does not start
};

// Combines the fixture with a parameter, so the helpers above are available in the table test.
class UpdateOutcome : public UpdateTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(UpdateOutcome, StartsOnlyAVerifiedInstaller) {
    const OutcomeCase& c = GetParam();
    // Removes the signature the fixture entered, so that only the one from the table row applies.
    machine.signatures.byContent.clear();
    if (!c.written.empty()) {
        machine.signatures.byContent[c.written] = c.signature;
    }
    // The announced digest is always that of kInstaller, whatever the row delivers.
    OfferInstaller(kInstaller);
    ClickDownload();
    // Without a body the fake writes no file, which is not the same as writing an empty one.
    const std::optional<std::string> body = c.written.empty() ? std::nullopt : std::optional(c.written);
    // Transfer 0 was the update information, so the download is number 1.
    machine.http.Complete(
        1, {c.transferOk, c.transferOk ? 200 : 0, c.transferOk ? "" : "connection reset", "", 0}, body);
    if (c.starts) {
        ASSERT_EQ(machine.processes.started.size(), 1u);
        EXPECT_EQ(machine.processes.started[0].path, kTarget);
        EXPECT_EQ(machine.processes.started[0].parameters, "/SP- /silent /noicons");
        // The program ends itself after starting the installer, so that its files can be replaced.
        EXPECT_EQ(host.terminateCount, 1);
        EXPECT_TRUE(host.dialogs.empty());
        EXPECT_TRUE(machine.files.FileExists(kTarget));
    } else {
        EXPECT_TRUE(machine.processes.started.empty());
        EXPECT_EQ(host.terminateCount, 0);
        EXPECT_FALSE(form->AdvSmoothPopupUpdate->IsOpen());
        ASSERT_EQ(host.dialogs.size(), 1u);
        EXPECT_EQ(host.dialogs[0].instruction, "M17");
        EXPECT_EQ(host.dialogs[0].content, c.content);
        // The message about a file that is too small has its own footer; the other refusals share
        // one.
        EXPECT_EQ(host.dialogs[0].footer, c.content == "M20" ? "M21" : "M19");
        EXPECT_EQ(host.dialogs[0].customButtons, (std::vector<std::string>{"OK", "Abbrechen"}));
        // A refused file is never left behind to be run by someone else.
        EXPECT_FALSE(machine.files.FileExists(kTarget));
    }
}

// Reads kPublisherKey during static initialisation, which runs in the order of definition within a
// file, so it has to stay below it.
const platform::SignatureInfo kGoodSignature{platform::SignatureStatus::Valid, kPublisherKey, "Brevant"};

// Most rows spoil one thing: the wrong body carries a good signature, and the rows with a bad
// signature have the right digest. A failed transfer that still left the complete file starts it,
// because the file decides and not the transfer's status. The 2200 bytes get the message for a
// small file, the 3000 of the partial one the general refusal.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateOutcome,
    testing::Values(OutcomeCase{"GoodHashAndSignature", true, kInstaller, kGoodSignature, true, ""},
                    OutcomeCase{"WrongHash", true, std::string(5000, 'X'), kGoodSignature, false, "M18"},
                    OutcomeCase{"Unsigned", true, kInstaller, {}, false, "M18"},
                    OutcomeCase{"ChangedAfterSigning",
                                true,
                                kInstaller,
                                {platform::SignatureStatus::Invalid, "", ""},
                                false,
                                "M18"},
                    OutcomeCase{"SignedByAnotherPublisher",
                                true,
                                kInstaller,
                                {platform::SignatureStatus::Valid, "another key", "Someone"},
                                false,
                                "M18"},
                    OutcomeCase{"TransferErrorWithCompleteValidFile", false, kInstaller, kGoodSignature, true,
                                ""},
                    OutcomeCase{"TransferErrorWithPartialFile", false, kInstaller.substr(0, 3000),
                                kGoodSignature, false, "M18"},
                    OutcomeCase{"TransferErrorWithoutFile", false, "", {}, false, "M18"},
                    OutcomeCase{"TooSmall", true, std::string(2200, 'I'), kGoodSignature, false, "M20"}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST_F(UpdateTest, InstallerThatCannotBeStartedIsReportedAsFailed) {
    // The file passes the checks and only starting it fails. The program must then keep running,
    // since no installer has taken over.
    machine.processes.result = false;
    OfferInstaller(kInstaller);
    ClickDownload();
    machine.http.Complete(1, {true, 200, "", "", 0}, kInstaller);
    EXPECT_EQ(host.terminateCount, 0);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].content, "M18");
}

TEST_F(UpdateTest, BuildWithoutAPinnedPublisherStartsNothing) {
    // With no key hash to compare against, even the installer the other tests accept has to be
    // refused.
    form->PublisherKeySha256.clear();
    OfferInstaller(kInstaller);
    ClickDownload();
    machine.http.Complete(1, {true, 200, "", "", 0}, kInstaller);
    EXPECT_TRUE(machine.processes.started.empty());
    EXPECT_EQ(host.dialogs.size(), 1u);
}

TEST_F(UpdateTest, ClosingTheWindowDuringADownloadDropsItsCompletion) {
    OfferInstaller(kInstaller);
    ClickDownload();
    // The window goes while the transfer is open. The fake reports false because nobody takes the
    // completion any more, and a callback into the destroyed window would be a use after its end.
    form.reset();
    EXPECT_FALSE(machine.http.Complete(1, {true, 200, "", "", 0}, kInstaller));
    EXPECT_TRUE(machine.processes.started.empty());
}

TEST_F(UpdateTest, LastBodyAndTransferStateAreKept) {
    const std::string info = UpdateFile("2.104", update::Sha256Hex(kInstaller));
    Offer(info);
    EXPECT_EQ(form->HTTPResult, info);
    EXPECT_TRUE(form->NoHTTPErr);

    ClickDownload();
    machine.http.Complete(1, {false, 0, "connection reset", "", 0});
    // The flag follows the latest transfer: true after the update information, false after the
    // failed download.
    EXPECT_FALSE(form->NoHTTPErr);
    EXPECT_EQ(form->HTTPResult, info);  // the installer goes to a file, not into the body

    machine.http.transfers.clear();
    form->StartUpdateCheck();
    // Starting a check empties the body at once, so the result of the earlier check cannot be
    // taken for the new one.
    EXPECT_EQ(form->HTTPResult, "");
    machine.http.Complete(0, {false, 0, "no route to host", "", 0});
    EXPECT_FALSE(form->NoHTTPErr);
    EXPECT_EQ(form->HTTPResult, "");
}

TEST_F(UpdateTest, MarqueeMovesWhileTheDownloadRunsAndStopsWithThePopup) {
    OfferInstaller(kInstaller);
    EXPECT_TRUE(host.timers.empty());
    ClickDownload();
    ASSERT_EQ(host.timers.size(), 1u);
    const int before = form->AdvSmoothWin8MarqueeUpdate->Position();
    // The host runs no real clock, so the tick is delivered by hand with the number of the one
    // timer.
    form->TimerElapsed(host.timers.begin()->first);
    EXPECT_NE(form->AdvSmoothWin8MarqueeUpdate->Position(), before);

    machine.http.Complete(1, {true, 200, "", "", 0}, std::string(100, 'x'));  // too small: popup closes
    ASSERT_FALSE(form->AdvSmoothPopupUpdate->IsOpen());
    // The timer may be stopped with the popup or only on its next tick. Both are accepted: if it
    // still exists it gets one more tick, otherwise the number 0 stands in.
    const int timer = host.timers.empty() ? 0 : host.timers.begin()->first;
    form->TimerElapsed(timer);
    EXPECT_TRUE(host.timers.empty());
}

TEST_F(UpdateTest, RefusalsNameTheFailedCheckInTheLog) {
    std::vector<std::string> lines;
    // The line is only a view and is copied into the list. The sink refers to the local list, so
    // it has to be removed before the test returns.
    core::log::AddSink([&](core::log::Level, std::string_view line) { lines.emplace_back(line); });
    const std::string tampered(5000, 'X');
    // This body fails twice, by its digest and by its signer's key. The log has to name both
    // reasons in the same line, so the checks must not end at the first failure.
    machine.signatures.byContent[tampered] = {platform::SignatureStatus::Valid, "another key",
                                              "Someone Else"};
    OfferInstaller(kInstaller);
    ClickDownload();
    machine.http.Complete(1, {true, 200, "", "", 0}, tampered);
    // Removes the sink before the window is destroyed, which could otherwise still log into a list
    // that no longer exists.
    core::log::Reset();
    std::string refusal;
    for (const std::string& line : lines) {
        if (line.find("installer refused") != std::string::npos) {
            refusal = line;
        }
    }
    EXPECT_NE(refusal.find("digest " + update::Sha256Hex(tampered) + " is not the announced " +
                           update::Sha256Hex(kInstaller)),
              std::string::npos)
        << refusal;
    EXPECT_NE(refusal.find("signature from another publisher, signer \"Someone Else\""), std::string::npos)
        << refusal;
}

}  // namespace
