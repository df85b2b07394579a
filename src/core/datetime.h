#pragma once
// Date-time as days since 1899-12-30 (a double; the fraction is the time of day; 0 = no date).
#include <cstdint>
#include <optional>
#include <string>

namespace core {

using DateTime = double;

struct DateTimeParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Nullopt for an impossible date (month 13, 30 February, ...).
std::optional<DateTime> EncodeDateTime(const DateTimeParts& parts);
DateTimeParts DecodeDateTime(DateTime value);

// FILETIME (100 ns since 1601-01-01 UTC) <-> DateTime, no time-zone change.
DateTime FileTimeToDateTime(std::uint64_t fileTime);
std::uint64_t DateTimeToFileTime(DateTime value);
// Seconds since 1970-01-01 (Unix time) -> DateTime, no time-zone change.
DateTime UnixTimeToDateTime(std::int64_t seconds);

// "yyyy-mm-dd hh:nn:ss" for logs, JSON and tests.
std::string FormatIsoDateTime(DateTime value);

}  // namespace core
