// The Drives page: the list of fixed disks and the figures of the chosen one, from the storage and
// volume collectors, completed by the disk-health library where the collector has no value.
#include <cstdint>
#include <string>

#include "app/form_main.h"
#include "core/log.h"
#include "inventory/storage/health_verdict.h"

namespace app {
namespace {

// A floating-point value, so sizes keep their fractions when divided by it.
constexpr double kBytesPerGiB = 1024.0 * 1024.0 * 1024.0;
// fsutil answers at once; a query that hangs must not hold the window for long.
constexpr std::uint32_t kTrimQueryTimeoutMs = 5000;
// The /C switch makes the command interpreter end after this one command, so the run can finish
// before its timeout.
constexpr char kTrimQueryArguments[] = "/C fsutil behavior query DisableDeleteNotify";

constexpr ui::TColor kHealthGoodColor = ui::kAccentColor;
constexpr ui::TColor kHealthCautionColor = ui::TColor::Rgb(0xF0A030);
constexpr ui::TColor kHealthBadColor = ui::TColor::Rgb(0xE8484A);
constexpr ui::TColor kHealthUnknownColor = ui::TColor::Rgb(0xA0A8B8);

// Texts used while the language file has none of its own for these numbers.
std::string DefaultDrivesMessage(int number) {
    // Numbers without a default give an empty text, which then shows as an empty caption.
    switch (number) {
        case kMsgHealthGood:
            return "Good";
        case kMsgHealthCaution:
            return "Caution";
        case kMsgHealthBad:
            return "Bad";
        case kMsgHealthUnknown:
            return "Unknown";
        case kMsgHealthHintHeading:
            return "Health assessment from the drive's own records:";
        case kMsgHealthAllClear:
            return "No attribute is out of the ordinary.";
        case kMsgTrimQueryFailed:
            return "The TRIM state could not be queried:";
        default:
            return {};
    }
}

}  // namespace

// The language file comes first. A missing resource and an empty entry are treated alike, so a
// partly translated file still gives readable text.
std::string TFormMain::DrivesMessage(int number) const {
    std::string text = smlMsgLangRes != nullptr ? smlMsgLangRes->GetResString(number) : std::string();
    return text.empty() ? DefaultDrivesMessage(number) : text;
}

// The counts and records returned by the methods below come from the same collector, so this is
// called before a list is built from them.
void TFormMain::RefreshDriveRecords() {
    Ordex_Storage->RefreshData({});
}

int TFormMain::DrivePhysicalCount() const {
    return Ordex_Storage->PhysicalCount();
}

// The index runs from 0 to DrivePhysicalCount() - 1 and also counts drives that the selector does
// not list.
inventory::TDeviceInfo TFormMain::DrivePhysInfo(int index) const {
    return Ordex_Storage->GetPhysInfo(index);
}

int TFormMain::DriveLogicalCount() const {
    return Ordex_Storage->LogicalCount();
}

inventory::TDeviceInfo TFormMain::DriveLogInfo(int index) const {
    return Ordex_Storage->GetLogInfo(index);
}

// Takes the bare letter, so C becomes "C:". The volume collector stays set to this drive
// afterwards.
std::int64_t TFormMain::DriveFreeSpace(char letter) {
    Ordex_Disk->SetDrive(std::string(1, letter) + ":");
    return Ordex_Disk->FreeSpace();
}

sensors::DiskHealthResult TFormMain::QueryDiskHealth(std::int32_t driveNumber) {
    if (platform_.modules == nullptr) {
        return {};
    }
    // The wrapper lives for this one query only, and the result is returned by value.
    sensors::DiskInfoWrapper library(*platform_.modules);
    return library.QueryDiskHealth(driveNumber);
}

// Selector entries and physical records do not share an index, because drives refused by
// IsListedDrive are left out. The change handler must apply the same filter to find the chosen
// drive again.
void TFormMain::FillDrivesList() {
    ElComboBoxDrivesSelected->Clear();
    RefreshDriveRecords();
    const int count = DrivePhysicalCount();
    for (int i = 0; i < count; ++i) {
        const inventory::TDeviceInfo record = DrivePhysInfo(i);
        if (IsListedDrive(record)) {
            ElComboBoxDrivesSelected->AddItem(record.Model);
        }
        // Lets the window handle waiting messages while the drives are gone through.
        ProcessMessages();
    }
    // With no listed drive nothing is chosen and the figures on the page stay as they were.
    if (!ElComboBoxDrivesSelected->Items().empty()) {
        ElComboBoxDrivesSelected->SetItemIndex(0);
        ElComboBoxDrivesSelectedChange(*ElComboBoxDrivesSelected);
    }
}

// Fills the whole page for the chosen drive: first the record's own data, then TRIM, the volumes,
// and last the health figures, which may need a slower query.
void TFormMain::ElComboBoxDrivesSelectedChange(ui::TControl& /*sender*/) {
    const int wanted = ElComboBoxDrivesSelected->ItemIndex();
    if (wanted < 0) {
        return;
    }
    // The chosen entry is the wanted-th listed drive among the physical records.
    const int count = DrivePhysicalCount();
    // Counts listed drives only. If record 1 of three is not listed, choosing entry 1 passes
    // record 0 as position 0, skips record 1 and stops at record 2 as position 1. Going by
    // position also keeps two drives of the same model apart.
    int position = -1;
    int physicalIndex = -1;
    inventory::TDeviceInfo record;
    for (int i = 0; i < count; ++i) {
        inventory::TDeviceInfo candidate = DrivePhysInfo(i);
        if (!IsListedDrive(candidate)) {
            continue;
        }
        if (++position == wanted) {
            record = std::move(candidate);
            physicalIndex = i;
            break;
        }
        ProcessMessages();
    }
    // No listed record fits the entry, so the page keeps its content.
    if (physicalIndex < 0) {
        return;
    }

    LabelDrivesInfoModel->SetCaption(record.Model);
    LabelDrivesInfoDevice->SetCaption(Message(record.SSD ? TMessage::DriveTypeSsd : TMessage::DriveTypeHdd));
    LabelDrivesInfoBus->SetCaption(inventory::TOrdex_Storage::GetBusTypeStr(record.BusType, false));
    LabelDrivesInfoSerial->SetCaption(record.SerialNumber);
    LabelDrivesInfoRevision->SetCaption(record.Revision);
    // Support is tested first, so the active flag counts only for drives that have SMART at all.
    LabelDrivesInfoSmart->SetCaption(Message(!record.SMARTSupport ? TMessage::SmartUnsupported
                                             : record.SMARTActive ? TMessage::SmartActive
                                                                  : TMessage::SmartInactive));

    // Must come before the hint is set, because the query fills or clears TrimQueryFailure. It
    // runs anew for each chosen drive and may hold the handler up to its timeout.
    LabelDrivesInfoTrim->SetCaption(Message(IsTrimEnabled() ? TMessage::TrimActive : TMessage::TrimInactive));
    // The caption alone cannot tell a failed query from TRIM being switched off, so the hint gives
    // the reason. Without a failure the hint of the model label is used.
    LabelDrivesInfoTrim->SetHint(TrimQueryFailure.empty()
                                     ? LabelDrivesInfoModel->Hint()
                                     : DrivesMessage(kMsgTrimQueryFailed) + " " + TrimQueryFailure);

    // Volumes on this disk and their free space together.
    std::string letters;
    std::int64_t freeSum = 0;
    const int logicalCount = DriveLogicalCount();
    for (int i = 0; i < logicalCount; ++i) {
        const inventory::TDeviceInfo volume = DriveLogInfo(i);
        // Volumes are matched by the position in the physical list, not by the device number used
        // for the health query. Volumes without a letter are left out, and so is their free space.
        if (volume.PhysicalIndex != physicalIndex || volume.Drive == 0) {
            continue;
        }
        letters += letters.empty() ? "" : ", ";
        letters += volume.Drive;
        const std::int64_t free = DriveFreeSpace(volume.Drive);
        // A negative answer counts as no free space, so the sum never falls below zero and can be
        // cast to unsigned below.
        freeSum += free > 0 ? free : 0;
    }
    LabelDrivesInfoCapacity->SetCaption(letters);
    // Free space of volumes larger than the disk (a spanned volume) cannot make the used part negative.
    const double size = static_cast<double>(record.Size);
    // With 500 GiB in size and 180 GiB free, 320 GiB are used. Comparing before subtracting yields
    // 0 when the free space is as large as the disk or larger.
    const double used =
        record.Size > static_cast<std::uint64_t>(freeSum) ? size - static_cast<double>(freeSum) : 0;
    AdvSmoothCapacityBarDrivesUsage->SetItemValue(0, used / kBytesPerGiB);
    AdvSmoothCapacityBarDrivesUsage->SetTotalCapacity(size / kBytesPerGiB);

    TDriveHealthFigures figures = DriveHealthFromRecord(record);
    // The library is asked only when the record leaves gaps. The wait page covers the window
    // during the query, and the Drives page must return whether or not it succeeds.
    if (NeedsHealthLibrary(figures)) {
        ShowPage(RzPanelWait);
        const sensors::DiskHealthResult library = QueryDiskHealth(static_cast<std::int32_t>(record.Device));
        // After a failed query the gaps remain, and ShowDriveHealth writes them as unknown.
        if (library.Success) {
            FillMissingFromLibrary(figures, library.Values);
        }
        ShowPage(RzPanelDrives);
    }
    ShowDriveHealth(figures);
    ShowDriveVerdict(record);
    ShowDriveMonitoringButton(record.SerialNumber);
}

// Shows the figures and turns the values that stand for missing data into unknown texts. What
// counts as missing differs: below zero for temperature and wear, zero or less for hours and data
// amounts.
void TFormMain::ShowDriveHealth(const TDriveHealthFigures& f) {
    const int height = TemperatureToGaugeHeight(f.Temperature);
    // The top edge moves up by the same amount as the height grows, so the bottom stays on the
    // base line and the column rises like a thermometer.
    RzPanelDrivesTemperature->SetBounds(RzPanelDrivesTemperature->Left(), kDrivesBaseLine - height,
                                        RzPanelDrivesTemperature->Width(), height);
    ProcessMessages();

    // Zero degrees is still shown as a reading; -1 and below mean that there is none.
    if (f.Temperature <= -1) {
        LabelDrivesTemperatureC->SetCaption("?°C");
        LabelDrivesTemperatureCelsius->SetHint("?°C");
        LabelDrivesTemperatureFahrenheit->SetHint("?°F");
    } else {
        const std::string celsius = std::to_string(f.Temperature) + "°C";
        LabelDrivesTemperatureC->SetCaption(celsius);
        LabelDrivesTemperatureCelsius->SetHint(celsius);
        LabelDrivesTemperatureFahrenheit->SetHint(std::to_string(CelsiusToFahrenheit(f.Temperature)) + "°F");
    }

    LabelDrivesStateHours->SetCaption(f.Hours > 0 ? std::to_string(f.Hours)
                                                  : Message(TMessage::ValueUnknown));

    // A wear of 0 is a valid figure for a new drive, so only negative values are unknown. The bar
    // is emptied then, or it would keep the previous drive's value.
    if (f.Used < 0) {
        LabelDrivesStateLifetime->SetCaption(Message(TMessage::ValueUnknown));
        LabelDrivesLifetimeState->SetCaption(Message(TMessage::ValueUnknown));
        AdvSmoothCapacityBarDrivesLifetime->SetItemValue(0, 0);
    } else {
        // A worn drive can report more than 100 % used: nothing remains, and it gets the worst rating.
        const int remaining = RemainingLife(f.Used);
        LabelDrivesStateLifetime->SetCaption(std::to_string(remaining) + "%");
        AdvSmoothCapacityBarDrivesLifetime->SetItemValue(0, remaining);
        LabelDrivesLifetimeState->SetCaption(Message(LifetimeRating(f.Used)));
    }

    LabelDrivesInfoRead->SetCaption(f.ReadGB > 0 ? GigabytesText(f.ReadGB) : Message(TMessage::ValueUnknown));
    LabelDrivesInfoWrite->SetCaption(f.WrittenGB > 0 ? GigabytesText(f.WrittenGB)
                                                     : Message(TMessage::ValueUnknown));
}

// Works from the storage record alone, so values added by the disk-health library do not change
// the verdict.
void TFormMain::ShowDriveVerdict(const inventory::TDeviceInfo& record) {
    using inventory::storage::THealthVerdict;
    const inventory::storage::HealthAssessment health = inventory::storage::AssessHealth(record);
    // The preset word and color already describe an unknown state, which is why that case below
    // does nothing.
    int word = kMsgHealthUnknown;
    ui::TColor color = kHealthUnknownColor;
    switch (health.Verdict) {
        case THealthVerdict::hvGood:
            word = kMsgHealthGood;
            color = kHealthGoodColor;
            break;
        case THealthVerdict::hvCaution:
            word = kMsgHealthCaution;
            color = kHealthCautionColor;
            break;
        case THealthVerdict::hvBad:
            word = kMsgHealthBad;
            color = kHealthBadColor;
            break;
        case THealthVerdict::hvUnknown:
            break;
    }
    LabelDrivesHealthState->SetCaption(DrivesMessage(word));
    LabelDrivesHealthState->SetFontColor(color);
    // Stays empty for an unknown verdict, which also clears the hint of the drive shown before.
    std::string hint;
    if (health.Verdict != THealthVerdict::hvUnknown) {
        hint = DrivesMessage(kMsgHealthHintHeading);
        // Below the heading comes either the all-clear line or one line for each reason.
        if (health.Reasons.empty()) {
            hint.append("\n").append(DrivesMessage(kMsgHealthAllClear));
        }
        for (const std::string& reason : health.Reasons) {
            hint.append("\n").append(reason);
        }
    }
    LabelDrivesHealthState->SetHint(hint);
}

// Shows exactly one of three controls: delete when a key for this serial number exists, create
// when there is none, and the unavailable label when the serial number is empty. Without registry
// access a drive counts as not monitored.
void TFormMain::ShowDriveMonitoringButton(const std::string& serial) {
    // A drive without a serial number cannot have a monitoring key of its own.
    const bool monitored =
        platform_.registry != nullptr && !serial.empty() &&
        platform_.registry->KeyExists(platform::RegRoot::CurrentUser,
                                      std::string(kProgramKey) + "\\Monitoring\\" + serial);
    AdvSmoothButtonDrivesMonitoringDelete->SetVisible(monitored);
    AdvSmoothButtonDrivesMonitoringCreate->SetVisible(!monitored && !serial.empty());
    LabelDrivesMonitoringUnavailable->SetVisible(serial.empty());
}

// Returns false both when TRIM is off and when nothing could be found out. TrimQueryFailure
// separates the two: it is empty after a clear answer and holds the reason otherwise.
bool TFormMain::IsTrimEnabled() {
    // Cleared first, so a reason from an earlier drive does not stay behind.
    TrimQueryFailure.clear();
    if (platform_.commands == nullptr) {
        TrimQueryFailure = "no command runner";
        return false;
    }
    // cmd.exe by its full path: a bare name would be searched for, the current folder first.
    const std::string folder = platform_.commands->SystemFolder();
    if (folder.empty()) {
        TrimQueryFailure = "system folder unknown";
        return false;
    }
    const platform::CommandResult result =
        platform_.commands->Run(folder + "\\cmd.exe", kTrimQueryArguments, kTrimQueryTimeoutMs);
    // Covers each end other than a finished run, such as a timeout. The reason falls back to a
    // fixed text because an empty one would pass for a clear answer.
    if (result.End != platform::CommandEnd::Finished) {
        TrimQueryFailure = result.Reason.empty() ? std::string("no answer") : result.Reason;
        core::log::Swallowed("Drives page: TRIM query: " + TrimQueryFailure);
        return false;
    }
    // The setting is worded in the negative: 0 means that delete notifications are sent, so TRIM
    // is on.
    if (TrimEnabledInOutput(result.Output)) {
        return true;
    }
    // A clear "= 1" is an answer; anything else is not.
    if (result.Output.find("DisableDeleteNotify") == std::string::npos) {
        TrimQueryFailure = "unexpected answer";
    }
    return false;
}

}  // namespace app
