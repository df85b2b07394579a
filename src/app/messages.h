#pragma once
// The numbered messages of the language files. Key "StrN" of section "FormMain" is message N; the
// window copies messages 1 to 75 into LangStrings whenever a language is applied. Each id names the
// role its text plays; the wording itself belongs to the language files.
//
// Dialogs take three texts: an instruction (the bold first line), a content and a footer. Where a
// content is split around a value (a device name, a serial number, a version), the "Before" text
// comes in front of the value and the "After" text behind it.
#include <cstddef>

namespace app {

enum class TMessage : int {
    // Crash reporter dialog; handed over as one block of ten texts, in this order.
    CrashReportTitle = 1,
    CrashReportHeadline = 2,
    CrashReportOffer = 3,
    CrashReportSendButton = 4,
    CrashReportShowButton = 5,
    CrashReportContinueButton = 6,
    CrashReportRestartButton = 7,
    CrashReportCloseButton = 8,
    CrashReportSending = 9,
    CrashReportSent = 10,

    // Setting up drive monitoring: the scheduled task could not be created.
    MonitoringSetupFailed = 11,       // instruction
    MonitoringTaskFailedBefore = 12,  // content, before the device name
    MonitoringTaskFailedAfter = 13,   // content, after the device name

    VersionWord = 14,  // the word in front of the version number of the version label

    // Update download.
    UpdateOldInstallerUndeletable = 15,  // instruction: the previous installer file is in the way
    UpdateDeleteByHand = 16,             // content, followed by the installer's path
    UpdateFailed = 17,                   // instruction of every failed-download dialog
    UpdateDownloadFailed = 18,           // content: nothing arrived
    UpdateCheckConnection = 19,          // footer of UpdateDownloadFailed
    UpdateDownloadIncomplete = 20,       // content: the file is too small to be the installer
    UpdateTryLater = 21,                 // footer of UpdateDownloadIncomplete

    MonitoringNeedsAdmin = 22,  // footer of the monitoring set-up dialog

    // Drive figures on the Drives page and in the report.
    DriveTypeSsd = 23,
    DriveTypeHdd = 24,
    SmartActive = 25,
    SmartInactive = 26,  // supported but switched off
    SmartUnsupported = 27,
    ValueUnknown = 28,  // any drive figure the health library cannot supply

    // Scheduled check: the mail notification was not accepted by the web service.
    NotificationFailed = 29,           // instruction
    NotificationFailedBefore = 30,     // content, before the serial number
    NotificationFailedAfter = 31,      // content, after the serial number
    NotificationMonitoringEnded = 32,  // footer: the monitoring has been removed

    // Update popup text around the two version numbers (new, then installed).
    UpdateDownloadingBefore = 33,
    UpdateDownloadingBetween = 34,

    // Not used by the window; the language files carry them for dialogs that have their own buttons.
    ButtonOk = 35,
    ButtonCancel = 36,

    CapacityUsedLegend = 37,  // legend of the used part of the drive capacity bar
    CapacityFreeLegend = 38,  // not used: the bar's free legend is translated with the window
    UpdatePopupHeader = 39,

    // Rating of a drive's used lifetime, from least to most used (see the lifetime rating table).
    LifetimeExcellent = 40,
    LifetimeVeryGood = 41,
    LifetimeGood = 42,
    LifetimeSatisfactory = 43,
    LifetimeFair = 44,
    LifetimeMediocre = 45,
    LifetimePoor = 46,
    LifetimeVeryPoor = 47,
    LifetimeCritical = 48,

    // Labels of the two bars of the GPU temperature chart.
    GpuCoreTemperature = 49,
    GpuHotspotTemperature = 50,

    // Scheduled check: the monitoring settings of the drive are missing.
    MonitoringKeyMissing = 51,        // instruction
    MonitoringKeyMissingBefore = 52,  // content, before the serial number
    MonitoringKeyMissingAfter = 53,   // content, after the serial number
    MonitoringSetUpAgain = 54,        // footer

    // The sensor library could not be loaded.
    SensorLibraryLoadFailed = 55,  // instruction
    SensorLibraryNoReadings = 56,  // content
    SensorLibraryReinstall = 57,   // footer

    TrimActive = 58,
    TrimInactive = 59,

    // Question before the sensor library is loaded for processor temperatures.
    SensorLibraryAsk = 60,               // instruction
    SensorLibraryAskExplanation = 61,    // content
    SensorLibraryAskVirusScanners = 62,  // footer

    // Report footer: "<CreatedOn> <date and time>", the pattern being
    // DateFormat + ' "' + DateTimeJoin + '" ' + TimeFormat.
    ReportCreatedOn = 63,
    ReportDateFormat = 64,
    ReportDateTimeJoin = 65,  // quoted in the pattern, so it is copied as literal text
    ReportTimeFormat = 66,
    TemperatureLabel = 67,  // drive temperature row and GPU temperature chart title of the report
    ReportTitle = 68,

    // Not used by the window; kept in the language files for dialogs and status texts.
    Yes = 69,
    No = 70,
    Close = 71,
    Error = 72,
    Warning = 73,
    Note = 74,
    PleaseWait = 75,
};

inline constexpr int kMessageCount = 75;  // LangStrings holds messages 1 to kMessageCount
inline constexpr std::size_t kCrashReportTextCount = 10;

constexpr std::size_t MessageIndex(TMessage id) {
    return static_cast<std::size_t>(id);
}

static_assert(static_cast<int>(TMessage::PleaseWait) == kMessageCount, "every message has an id");
static_assert(MessageIndex(TMessage::CrashReportSent) == kCrashReportTextCount);

}  // namespace app
