// Drive monitoring: the monitor panel's handlers, the scheduled tasks, the repair at interactive
// start, and the scheduled check started with DEVICE=<serial number>.
#include <algorithm>
#include <exception>
#include <thread>

#include "app/form_main.h"
#include "app/monitoring_rules.h"
#include "app/monitoring_store.h"
#include "app/notification_service.h"
#include "core/log.h"
#include "core/text.h"
#include "drives/drive_health_figures.h"
#include "sensors/disk_health.h"

namespace app {
namespace {

// Measured against the clock rather than by counting slices, so time spent handling messages
// counts too. With slices of 25 ms the wait makes at most about 200 rounds.
constexpr std::uint64_t kNotificationTimeoutMs = 5000;
constexpr unsigned kNotificationSliceMs = 25;
constexpr std::size_t kNotificationMaxBytes = 64 * 1024;

// A name that does not exist, or belongs to something other than a control, gives an empty text
// instead of an error.
std::string ComponentCaption(const TFormMain& form, std::string_view name) {
    const auto* control = dynamic_cast<const ui::TControl*>(form.FindComponent(name));
    return control ? control->Caption() : std::string();
}

// An unknown name is ignored, so a renamed button shows up only as a button that no longer
// switches.
void SetComponentVisible(TFormMain& form, std::string_view name, bool visible) {
    if (auto* control = dynamic_cast<ui::TControl*>(form.FindComponent(name))) {
        control->SetVisible(visible);
    }
}

}  // namespace

// The result is the text on screen, not data from the inventory. The captions are assigned by
// position, so their order has to follow the members of TShownDrive; the one from
// LabelDrivesInfoDevice becomes the Type.
TFormMain::TShownDrive TFormMain::ShownDrive() const {
    // The Drives page's labels of the selected drive, found by their names.
    return {ComponentCaption(*this, "LabelDrivesInfoModel"), ComponentCaption(*this, "LabelDrivesInfoDevice"),
            ComponentCaption(*this, "LabelDrivesInfoSerial")};
}

// Gathers what the task functions need into a value of its own, so that the repair can take it to
// another thread. Each platform service may be absent and then leaves a fallback.
TMonitoringTaskContext TFormMain::MonitoringTaskContext() const {
    TMonitoringTaskContext context;
    context.automation = platform_.automation;
    context.environment = platform_.environment;
    context.now = platform_.clock ? platform_.clock->LocalNow() : 0;
    const std::string folder = platform_.modules ? platform_.modules->ProgramFolder() : std::string();
    // The name is appended directly, so the folder has to end with a separator. Without a folder
    // only the bare file name remains.
    context.programPath = folder + "quillon.exe";
    const std::optional<bool> open = platform_.files && !folder.empty()
                                         ? platform_.files->WritableByNonAdministrators(folder)
                                         : std::nullopt;
    // Only a definite "not writable" passes true. Writable and unknown (no file service, no
    // folder, or no answer) both pass false, so doubt never raises the run level.
    context.runLevel = TaskRunLevel(open.has_value() && !*open);
    return context;
}

// Carries the selected drive over to the monitor panel. Nothing is stored until the start button
// is clicked.
void TFormMain::AdvSmoothButtonDrivesMonitoringCreateClick(ui::TControl& /*sender*/) {
    const TShownDrive drive = ShownDrive();
    LabelMonitorDeviceName->SetCaption(drive.Model);
    LabelMonitorDeviceType->SetCaption(drive.Type);
    LabelMonitorDeviceSerial->SetCaption(drive.Serial);
    // A task with administrator rights would start whatever lies in a folder others can write to.
    LabelMonitorInfo->SetVisible(MonitoringTaskContext().runLevel == 0);
    // ShowPage processes messages before it returns, so the fields stay hidden until the new page
    // is in front and do not flash over the old one. The mail address field is left out because
    // its visibility depends on the notification choice.
    ElEditMonitorValue->Hide();
    ElComboBoxMonitorData->Hide();
    ElComboBoxMonitorInterval->Hide();
    ElComboBoxMonitorNotification->Hide();
    ShowPage(RzPanelMonitor);
    ElEditMonitorValue->Show();
    ElComboBoxMonitorData->Show();
    ElComboBoxMonitorInterval->Show();
    ElComboBoxMonitorNotification->Show();
}

// Returns to the Drives page and puts the inputs back to their starting state for the next drive.
// The start handler calls it last, since it clears the captions that handler reads.
void TFormMain::AdvSmoothButtonMonitorCancelClick(ui::TControl& /*sender*/) {
    if (ElComboBoxDrivesSelected) {
        ElComboBoxDrivesSelected->Hide();
    }
    ShowPage(RzPanelDrives);
    if (ElComboBoxDrivesSelected) {
        ElComboBoxDrivesSelected->Show();
    }
    LabelMonitorDeviceName->SetCaption("");
    LabelMonitorDeviceType->SetCaption("");
    LabelMonitorDeviceSerial->SetCaption("");
    ElComboBoxMonitorData->SetItemIndex(0);
    ElComboBoxMonitorInterval->SetItemIndex(0);
    ElComboBoxMonitorNotification->SetItemIndex(0);
    // Called directly so that the mail field is hidden again whether or not setting the index
    // raises a change event.
    ElComboBoxMonitorNotificationChange(*ElComboBoxMonitorNotification);
    ElEditMonitorValue->SetText("0");
    ElEditMonitorMail->SetText("@");
}

void TFormMain::ElComboBoxMonitorNotificationChange(ui::TControl& /*sender*/) {
    // Entries 1 and 2 both include mail; 0, or no selection, does not.
    const bool mail = ElComboBoxMonitorNotification->ItemIndex() > 0;
    LabelMonitorMailTitle->SetVisible(mail);
    ElEditMonitorMail->SetVisible(mail);
}

void TFormMain::ElEditMonitorValueKeyPress(ui::TControl& /*sender*/, std::string& key) {
    // Clearing the key is how it is refused. Input of more than one byte, such as an umlaut in
    // UTF-8, fails the length test before the character itself is looked at.
    if (key.size() != 1 || !ThresholdKeyAllowed(key[0])) {
        key.clear();
    }
}

void TFormMain::ElEditMonitorValueChange(ui::TControl& /*sender*/) {
    const std::string digits = DigitsOnly(ElEditMonitorValue->Text());
    // Writing only on a difference keeps this from looping: if SetText raises another change, the
    // second pass finds equal texts and stops. When "12a3" becomes "123", the cursor is put at
    // position 3, the end, with nothing selected.
    if (digits != ElEditMonitorValue->Text()) {
        ElEditMonitorValue->SetText(digits);
        ElEditMonitorValue->SetSelection(digits.size(), 0);
    }
}

// Done on leaving rather than on each change, so that the field can be emptied while a new number
// is typed.
void TFormMain::ElEditMonitorValueExit(ui::TControl& /*sender*/) {
    if (core::Trim(ElEditMonitorValue->Text()).empty()) {
        ElEditMonitorValue->SetText("0");
    }
}

void TFormMain::AdvSmoothButtonMonitorStartClick(ui::TControl& /*sender*/) {
    // The field's visibility stands for the choice of mail, so a leftover address is not checked
    // when no mail is wanted. On a bad address the page stays open and nothing has been stored
    // yet.
    if (ElEditMonitorMail->Visible() && !IsValidMailAddress(ElEditMonitorMail->Text())) {
        ElEditMonitorMail->SelectAll();
        ElEditMonitorMail->SetFocus();
        MessageBeep();
        return;
    }
    // Copied, because the cancel handler at the end empties this label.
    const std::string serial = LabelMonitorDeviceSerial->Caption();
    TMonitoringRecord record;
    record.Device = LabelMonitorDeviceName->Caption();
    record.Type = LabelMonitorDeviceType->Caption();
    record.Data = ElComboBoxMonitorData->ItemIndex() > 0 ? TMonitorData::Lifetime : TMonitorData::Hours;
    record.Value = ThresholdValue(ElEditMonitorValue->Text());
    // Without the lower limit an index of -1 would become 4294967295 in the unsigned field.
    record.Interval = static_cast<std::uint32_t>(std::max(0, ElComboBoxMonitorInterval->ItemIndex()));
    // Limited to 0 to 2 so that the cast always gives one of the three offered actions.
    record.Action = static_cast<TMonitorAction>(std::clamp(ElComboBoxMonitorNotification->ItemIndex(), 0, 2));
    // Stored for every action, even as a bare "@"; RunScheduledCheck uses it only when the action
    // includes mail.
    record.Mail = ElEditMonitorMail->Text();

    // The record and the task stand together or not at all: a drive must never look watched
    // without a task that checks it.
    bool monitored = platform_.registry && WriteMonitoringRecord(*platform_.registry, serial, record);
    // The task is attempted only after the record has been written. If it fails, the record is
    // taken back; the registry cannot be null there, because monitored is then true.
    if (monitored && !CreateMonitoringTask(MonitoringTaskContext(), serial,
                                           IntervalDays(static_cast<int>(record.Interval)))) {
        DeleteMonitoringRecord(*platform_.registry, serial);
        monitored = false;
    }
    if (!monitored) {
        ShowUpdateDialog(AdvMetroTaskDialogError, TMessage::MonitoringSetupFailed,
                         Message(TMessage::MonitoringTaskFailedBefore) + record.Device +
                             Message(TMessage::MonitoringTaskFailedAfter),
                         TMessage::MonitoringNeedsAdmin);
    }
    // Exactly one of the two buttons is shown, so after a failure the drive can be set up again at
    // once.
    SetComponentVisible(*this, "AdvSmoothButtonDrivesMonitoringDelete", monitored);
    SetComponentVisible(*this, "AdvSmoothButtonDrivesMonitoringCreate", !monitored);
    // Runs after a failure as well, so the entries are reset either way.
    AdvSmoothButtonMonitorCancelClick(*AdvSmoothButtonMonitorCancel);
}

void TFormMain::AdvSmoothButtonDrivesMonitoringDeleteClick(ui::TControl& /*sender*/) {
    const std::string serial = ShownDrive().Serial;
    // The task goes first: a record without its task would only show a drive as watched that is not.
    const TTaskRemoval task = DeleteMonitoringTask(MonitoringTaskContext(), serial);
    // Any outcome other than Failed lets the record be deleted. If the task could not be removed,
    // the record is left alone and the drive goes on being shown as watched, which it still is.
    const bool removed = task != TTaskRemoval::Failed && platform_.registry &&
                         DeleteMonitoringRecord(*platform_.registry, serial);
    if (!removed) {
        // The dialog is filled by hand because its instruction comes from a label's caption and
        // not from a TMessage text.
        AdvMetroTaskDialogError->Instruction = LabelMonitorRemoveFailed->Caption();
        AdvMetroTaskDialogError->Content = ShownDrive().Model;
        AdvMetroTaskDialogError->Footer = Message(TMessage::MonitoringNeedsAdmin);
        AdvMetroTaskDialogError->Execute(Host());
    }
    // If anything failed, the delete button stays, so the removal can be tried again even when
    // only the record was left over.
    SetComponentVisible(*this, "AdvSmoothButtonDrivesMonitoringCreate", removed);
    SetComponentVisible(*this, "AdvSmoothButtonDrivesMonitoringDelete", !removed);
}

void TFormMain::RepairMonitoringTasks() {
    // The scheduler can take seconds to answer, so the tasks are repaired on a worker and the window
    // stays responsive meanwhile. The worker creates its automation objects itself (COM in its own
    // apartment) and they never leave it; the context is a copy.
    WaitForMonitoringRepair();
    // The wait above is required: assigning to a std::thread that is still joinable ends the
    // program. The context is built here on the calling thread, before the worker starts.
    monitoringRepair_ = std::thread([context = MonitoringTaskContext()] {
        // An exception that left the thread function would end the whole program, so it is logged
        // here instead.
        try {
            // The qualifier selects the free function; the plain name would find this member
            // function.
            const int repaired = app::RepairMonitoringTasks(context);
            if (repaired > 0) {
                core::log::Info("monitoring",
                                "re-created " + std::to_string(repaired) + " task(s) for this copy");
            }
        } catch (...) {
            core::log::Swallowed("monitoring: repairing the tasks of this copy");
        }
    });
}

// May be called repeatedly, since a joined thread is no longer joinable. It blocks without
// processing messages, and it has to run before the thread member is destroyed.
void TFormMain::WaitForMonitoringRepair() {
    if (monitoringRepair_.joinable()) {
        monitoringRepair_.join();
    }
}

// Refreshes the storage inventory, then compares serial numbers regardless of case. The first
// match wins and ends the search; without a match, Found is not set.
TFormMain::TDriveHealth TFormMain::GetDriveHealthBySerial(const std::string& serial) {
    TDriveHealth health;
    if (!Ordex_Storage) {
        return health;
    }
    Ordex_Storage->RefreshData({inventory::soStorage});
    const std::string wanted = core::LowerCase(serial);
    for (int i = 0; i < Ordex_Storage->PhysicalCount(); ++i) {
        const inventory::TDeviceInfo info = Ordex_Storage->GetPhysInfo(i);
        if (core::LowerCase(info.SerialNumber) != wanted) {
            continue;
        }
        health.Found = true;
        // Only hours and used life are watched: the library is asked when one of them is missing.
        drives::TDriveHealthFigures figures = drives::DriveHealthFromRecord(info);
        // The two limits differ because 0 used life is a real reading while 0 hours counts as
        // missing. Hours 5000 with Used 0 needs no library; Hours 0 with Used 12 does.
        if ((figures.Hours < 1 || figures.Used < 0) && platform_.modules) {
            sensors::DiskInfoWrapper library(*platform_.modules);
            const sensors::DiskHealthResult extra =
                library.QueryDiskHealth(static_cast<std::int32_t>(info.Device));
            // If the query fails, the gaps stay, and RunScheduledCheck shows them as unknown.
            if (extra.Success) {
                drives::FillMissingFromLibrary(figures, extra.Values);
            }
        }
        health.Hours = figures.Hours;
        health.Used = figures.Used;
        break;
    }
    return health;
}

// A non-empty body stored here ends the wait in SendNotificationMail.
void TFormMain::HTTPGetNotificationDoneString(const std::string& body) {
    HTTPResult = body;
}

// Starts an asynchronous request but returns only once it has been answered, has failed or has
// timed out. The result is the verdict on the answer's text.
bool TFormMain::SendNotificationMail(const std::string& serial, const std::string& device,
                                     const std::string& mail, bool lifetime, const std::string& value) {
    if (!platform_.http || !platform_.clock) {
        return false;
    }
    const std::string title =
        (lifetime ? LabelNotificationDataPercentageTitle : LabelNotificationDataHoursTitle)->Caption();
    // Every interface language other than German gets the English mail.
    const std::string language = core::LowerCase(LabelLanguage->Caption()) == "de" ? "de" : "en";
    const TNotificationQuery query{mail, language, serial, device, title, value};
    const TNotificationService service = ReadNotificationService(platform_.registry);
    platform::HttpRequest request;
    request.url = BuildNotificationUrl(service.Host, query);
    request.userAgent = "Brevant Quillon Notifier";
    request.referer = "Quillon - Notifier";
    request.userName = service.User;
    request.password = service.Password;
    // An answer left from an earlier request would end the wait at once and be judged as this
    // one's.
    HTTPResult.clear();
    // Needed beside HTTPResult: a failed request or an empty answer leaves the text empty, and the
    // loop would otherwise run to its time limit.
    bool finished = false;
    HTTPGetNotification = platform_.http->GetText(request, kNotificationMaxBytes,
                                                  [this, &finished](const platform::HttpResult& result) {
                                                      finished = true;
                                                      if (!result.ok) {
                                                          core::log::Warning("notification", result.error);
                                                      }
                                                      // Passed on after an error too, so acceptance is
                                                      // decided by the body alone.
                                                      HTTPGetNotificationDoneString(result.body);
                                                  });
    HTTPCheckStarted = platform_.clock->TickCount();
    // Wait for the answer, keeping the window responsive, at most five seconds.
    while (HTTPResult.empty() && !finished) {
        if (platform_.clock->TickCount() - HTTPCheckStarted > kNotificationTimeoutMs) {
            core::log::Warning("notification", "the e-mail service did not answer in time");
            break;
        }
        SleepSlice(kNotificationSliceMs);
        ProcessMessages();
    }
    // Done on each way out of the loop. The callback refers to the local variable finished, so it
    // must not run once this function has returned.
    if (HTTPGetNotification) {
        HTTPGetNotification->Abort();
        HTTPGetNotification.reset();
    }
    return NotificationAccepted(HTTPResult);
}

// Runs one check for one drive. Each early way out ends the program; it stays open only when the
// notification page has been shown.
void TFormMain::RunScheduledCheck(const std::string& serial) {
    const TDriveHealth health = GetDriveHealthBySerial(serial);
    if (!health.Found) {
        // Unplugged: the task tries again at its next start.
        Terminate();
        return;
    }
    // No registry is treated like a missing record: the user is told to set the monitoring up
    // again.
    const std::optional<TMonitoringRecord> record =
        platform_.registry ? ReadMonitoringRecord(*platform_.registry, serial) : std::nullopt;
    if (!record) {
        ShowUpdateDialog(AdvMetroTaskDialogError, TMessage::MonitoringKeyMissing,
                         Message(TMessage::MonitoringKeyMissingBefore) + serial +
                             Message(TMessage::MonitoringKeyMissingAfter),
                         TMessage::MonitoringSetUpAgain);
        Terminate();
        return;
    }
    // Below the threshold, task and record stay in place for the next scheduled start.
    if (!ThresholdReached(record->Data, record->Value, health.Hours, health.Used)) {
        Terminate();
        return;
    }
    const bool lifetime = record->Data == TMonitorData::Lifetime;
    // The value not watched may be unknown: it reads "unknown" as on the Drives page, never "101%".
    const std::string hoursText =
        health.Hours > 0 ? std::to_string(health.Hours) : Message(TMessage::ValueUnknown);
    // A Used of 0 is a known value and gives a percentage, whereas 0 hours above reads as unknown.
    const std::string lifetimeText = health.Used >= 0 ? std::to_string(RemainingLifetime(health.Used)) + "%"
                                                      : Message(TMessage::ValueUnknown);
    // With mail as the only action, no page is filled and the window is not made visible.
    const bool inProgram = record->Action != TMonitorAction::Mail;
    if (inProgram) {
        LabelNotificationDeviceName->SetCaption(record->Device);
        LabelNotificationDeviceType->SetCaption(record->Type);
        LabelNotificationDeviceSerial->SetCaption(serial);
        LabelNotificationDataHours->SetCaption(hoursText);
        LabelNotificationDataPercentage->SetCaption(lifetimeText);
        ui::TValueLabel* value = lifetime ? LabelNotificationDataPercentage : LabelNotificationDataHours;
        value->SetFontColor(ui::kAccentColor);
        (lifetime ? LabelNotificationArrowPercentage : LabelNotificationArrowHours)->Show();
        (lifetime ? LabelNotificationReachedPercentage : LabelNotificationReachedHours)->Show();
        // The page is filled and brought forward before the window becomes visible, so it opens on
        // the finished notice.
        ShowPage(RzPanelNotification);
        SetVisible(true);
    }
    // The mail follows the page, so the notice on screen does not have to wait for an answer that
    // may take five seconds.
    if (record->Action != TMonitorAction::Program) {
        try {
            if (platform_.system && platform_.system->IsInternetConnected() &&
                !SendNotificationMail(serial, record->Device, record->Mail, lifetime,
                                      lifetime ? lifetimeText : hoursText)) {
                ShowUpdateDialog(AdvMetroTaskDialogError, TMessage::NotificationFailed,
                                 Message(TMessage::NotificationFailedBefore) + serial +
                                     Message(TMessage::NotificationFailedAfter),
                                 TMessage::NotificationMonitoringEnded);
            }
        } catch (...) {
            // The error stops here so that the monitoring is still removed below.
            core::log::Swallowed("notification: e-mail request");
        }
    }
    // A reached threshold is reported once: without this, the next scheduled start would give the
    // same notice again. The task goes before the record, as in the delete handler.
    DeleteMonitoringTask(MonitoringTaskContext(), serial);
    if (platform_.registry) {
        DeleteMonitoringRecord(*platform_.registry, serial);
    }
    // With the page on screen, the program keeps running so that the notice can be read.
    if (!inProgram) {
        Terminate();
    }
}

}  // namespace app
