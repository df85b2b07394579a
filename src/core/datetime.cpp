/*
 * Converts between calendar fields, FILETIME, Unix seconds and a day count held as a double.
 * Calendar work is done on whole days counted from 1970, and fixed offsets move that count to the
 * 1899 and 1601 starting points. Decoding rounds to whole milliseconds.
 */
#include "core/datetime.h"

#include <cmath>
#include <cstdio>

namespace core {
namespace {

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar (Howard Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years run from March here, which puts the leap day at the end: 2024-02-29 counts as year
    // 2023.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The 153 / 5 term gives the days before a month counted from March: April is month 1, and
    // (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing: the last day of a 400-year era, 146096,
    // gives 145999 / 365 = 399, where plain division would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

constexpr std::int64_t kDays1899To1970 = 25569;
constexpr std::int64_t kDays1601To1899 = 109205;

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

std::optional<DateTime> EncodeDateTime(const DateTimeParts& p) {
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (p.year < 1 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1) {
        return std::nullopt;
    }
    const int monthDays = kMonthDays[p.month - 1] + ((p.month == 2 && IsLeap(p.year)) ? 1 : 0);
    if (p.day > monthDays || p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 ||
        p.second > 59 || p.millisecond < 0 || p.millisecond > 999) {
        return std::nullopt;
    }
    const std::int64_t days =
        DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) + kDays1899To1970;
    const double time =
        (p.hour * 3600000.0 + p.minute * 60000.0 + p.second * 1000.0 + p.millisecond) / 86400000.0;
    return static_cast<double>(days) + time;
}

DateTimeParts DecodeDateTime(DateTime value) {
    DateTimeParts p;
    // Rounding down keeps the time of day from going negative before 1899 too: -0.25 is day -1 at
    // 18:00.
    const double dayPart = std::floor(value);
    std::int64_t ms = static_cast<std::int64_t>(std::llround((value - dayPart) * 86400000.0));
    std::int64_t days = static_cast<std::int64_t>(dayPart);
    // Rounding can reach a full day: 0.999999999 gives 86400000 ms, which must become 00:00 of the
    // next day and not hour 24.
    if (ms >= 86400000) {
        ms -= 86400000;
        ++days;
    }
    CivilFromDays(days - kDays1899To1970, p.year, p.month, p.day);
    p.hour = static_cast<int>(ms / 3600000);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.millisecond = static_cast<int>(ms % 1000);
    return p;
}

DateTime FileTimeToDateTime(std::uint64_t fileTime) {
    // A day has 864000000000 ticks of 100 ns; a FILETIME of 0 gives -109205, not the 0 that means
    // no date.
    return static_cast<double>(fileTime) / 864000000000.0 - static_cast<double>(kDays1601To1899);
}

std::uint64_t DateTimeToFileTime(DateTime value) {
    const double ticks = (value + static_cast<double>(kDays1601To1899)) * 864000000000.0;
    // Values before 1601 have no FILETIME and give 0.
    return ticks <= 0 ? 0 : static_cast<std::uint64_t>(std::llround(ticks));
}

DateTime UnixTimeToDateTime(std::int64_t seconds) {
    return static_cast<double>(seconds) / 86400.0 + static_cast<double>(kDays1899To1970);
}

std::string FormatIsoDateTime(DateTime value) {
    const DateTimeParts p = DecodeDateTime(value);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return buffer;
}

}  // namespace core
