/*
 * Computes the values drive monitoring works with from arguments alone: no registry, scheduler or
 * network is touched, and the current time is passed in. A threshold field passes through
 * DigitsOnly and ThresholdText before ThresholdValue makes it a number, and ThresholdReached
 * compares such a number with the drive's reading. For the mail request, BuildNotificationUrl
 * joins PercentEncode and MakeNotificationCheck, and NotificationAccepted judges the answer.
 */
#include "app/monitoring_rules.h"

#include <cmath>
#include <cstdio>

namespace app {

int IntervalDays(int intervalIndex) {
    switch (intervalIndex) {
        case 1:
            return 8;
        case 2:
            return 31;
        default:
            return 1;
    }
}

std::string FormatTaskDate(core::DateTime value) {
    const core::DateTimeParts p = core::DecodeDateTime(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return text;
}

core::DateTime NextMorningStart(core::DateTime now) {
    // A DateTime counts days, so floor gives midnight: 100.5 (noon) gives a morning of 100.333,
    // which has passed, and the result is 101.333.
    const double morning = std::floor(now) + 8.0 / 24.0;
    // Compare whole seconds so that 08:00:00 itself still counts as "not later".
    const double nowSeconds = std::round(now * 86400.0);
    const double morningSeconds = std::round(morning * 86400.0);
    return nowSeconds > morningSeconds ? morning + 1.0 : morning;
}

bool IsValidMailAddress(std::string_view address) {
    const std::size_t at = address.find('@');
    return !address.empty() && at != std::string_view::npos && at != 0 &&
           address.find('.') != std::string_view::npos;
}

bool ThresholdKeyAllowed(char key) {
    return key == '\b' || (key >= '0' && key <= '9');
}

std::string DigitsOnly(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits;
}

std::string ThresholdText(std::string_view fieldText) {
    std::string digits = DigitsOnly(fieldText);
    // Nine digits at most, 999999999, fit an unsigned 32-bit value, so ThresholdValue cannot
    // overflow. Longer input keeps its leading digits.
    if (digits.size() > kThresholdMaxDigits) {
        digits.resize(kThresholdMaxDigits);
    }
    return digits.empty() ? "0" : digits;
}

std::uint32_t ThresholdValue(std::string_view fieldText) {
    // std::stoul throws on text without digits; ThresholdText returns at least "0".
    return static_cast<std::uint32_t>(std::stoul(ThresholdText(fieldText)));
}

int TaskRunLevel(bool folderWritableByAdministratorsOnly) {
    return folderWritableByAdministratorsOnly ? 1 : 0;
}

int RemainingLifetime(int usedPercent) {
    return 100 - usedPercent;
}

bool ThresholdReached(TMonitorData data, std::uint32_t threshold, std::int64_t hours, int usedPercent) {
    if (data == TMonitorData::Hours) {
        return hours >= static_cast<std::int64_t>(threshold);
    }
    // With 95 percent used, 5 remain: a threshold of 5 is reached, one of 4 is not. Unknown use
    // counts as 101 remaining, which no threshold up to 100 reaches.
    return RemainingLifetime(usedPercent) <= static_cast<std::int64_t>(threshold);
}

std::string PercentEncode(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : utf8) {
        // Where char is signed, bytes from 0x80 up are negative and the shift below would index
        // outside kHex. The bytes C3 A4 become "%C3%A4".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string MakeNotificationCheck(std::string_view serial, std::string_view device) {
    std::string check;
    // Serial "ABCDEF" with device "WXYZ" gives "BDEWY"; a text that is too short adds nothing.
    if (serial.size() > 4) {
        check += serial[1];
        check += serial[3];
        check += serial[4];
    }
    if (device.size() > 3) {
        check += device[0];
        check += device[2];
    }
    return check;
}

std::string BuildNotificationUrl(std::string_view host, const TNotificationQuery& query) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"recipient", &query.recipient}, {"language", &query.language}, {"serial", &query.serial},
        {"device", &query.device},       {"data", &query.data},         {"value", &query.value},
    };
    std::string url = "https://" + std::string(host) + "/api/quillon_email.php/";
    char separator = '?';
    for (const auto& [key, value] : fields) {
        url += separator;
        url += key;
        url += '=';
        url += PercentEncode(*value);
        separator = '&';
    }
    // The check is built from the raw texts, not from their encoded forms.
    url += "&hash=" + PercentEncode(MakeNotificationCheck(query.serial, query.device));
    return url;
}

bool NotificationAccepted(std::string_view body) {
    return body.find("{\"result\":true") != std::string_view::npos;
}

}  // namespace app
