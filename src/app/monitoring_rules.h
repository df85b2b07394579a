#pragma once
// The pure parts of drive monitoring: the panel's input rules, the scheduled task's times and run
// level, the threshold test and the notification request.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"

namespace app {

// Watched value, interval and notification as stored in the monitoring record.
enum class TMonitorData : std::uint32_t { Hours = 0, Lifetime = 1 };
enum class TMonitorAction : std::uint32_t { Program = 0, Mail = 1, Both = 2 };

inline constexpr std::size_t kThresholdMaxDigits = 9;

// Days between scheduled checks for the interval index 0 (daily), 1 (weekly) or 2 (monthly); a
// week is 8 days so that a check missed on its day still falls in the next week. Other indexes: 1.
int IntervalDays(int intervalIndex);

// Task dates: "yyyy-mm-ddThh:nn:ss", local time, no zone.
std::string FormatTaskDate(core::DateTime value);
// The next 08:00 local time: today's unless now is later than 08:00, then tomorrow's.
core::DateTime NextMorningStart(core::DateTime now);

// An address needs text before its "@" and a "." somewhere.
bool IsValidMailAddress(std::string_view address);

// Threshold field: keys other than Backspace (8) and the digits are dropped.
bool ThresholdKeyAllowed(char key);
// The text with every character other than 0-9 removed.
std::string DigitsOnly(std::string_view text);
// The stored threshold for a field text: "0" when empty or blank, else its digits.
std::string ThresholdText(std::string_view fieldText);
std::uint32_t ThresholdValue(std::string_view fieldText);

// Highest run level (1) only when nobody but administrators can replace the program file; a folder
// of unknown protection counts as writable.
int TaskRunLevel(bool folderWritableByAdministratorsOnly);

// Remaining lifetime for the threshold test: 100 - used, 101 when used is unknown (-1).
int RemainingLifetime(int usedPercent);
// True when the watched value reached the threshold: lifetime not above it, hours not below it.
bool ThresholdReached(TMonitorData data, std::uint32_t threshold, std::int64_t hours, int usedPercent);

// Percent-encoding of a query value as UTF-8 bytes: everything but A-Z a-z 0-9 - . _ ~ becomes %XX.
std::string PercentEncode(std::string_view utf8);

// Check value shared with the e-mail service: serial characters 1, 3 and 4 (from 0) when the serial
// is longer than 4 characters, then device characters 0 and 2 when the device text is longer than 3.
std::string MakeNotificationCheck(std::string_view serial, std::string_view device);

struct TNotificationQuery {
    std::string recipient, language, serial, device, data, value;
};
// "https://<host>/api/quillon_email.php/?recipient=...&language=...&serial=...&device=...&data=...
// &value=...&hash=..." with every value percent-encoded.
std::string BuildNotificationUrl(std::string_view host, const TNotificationQuery& query);
// True when the service's answer accepted the mail.
bool NotificationAccepted(std::string_view body);

}  // namespace app
