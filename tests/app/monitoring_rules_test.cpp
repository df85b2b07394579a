/*
 * Checks the rules behind scheduled drive monitoring as plain functions, with no form, platform or
 * shared state: when a task starts, when a threshold is reached and what a notification request
 * looks like. The larger tests walk a table of inputs and expected results and print the input of
 * a failing row. Some results feed the next step: the start time is formatted for the task, and
 * encoded values and a check string make up the URL.
 */
#include "app/monitoring_rules.h"

#include <gtest/gtest.h>

namespace {

core::DateTime At(int year, int month, int day, int hour, int minute, int second = 0) {
    return *core::EncodeDateTime({year, month, day, hour, minute, second, 0});
}

TEST(MonitoringRules, NextMorningStart) {
    struct Case {
        core::DateTime now;
        const char* start;
    };
    // One second past 08:00 already moves the start to the next day. The later rows take that step
    // over the end of a month, into 29 February of a leap year and over the year's end.
    const Case cases[] = {
        {At(2026, 3, 10, 7, 0), "2026-03-10T08:00:00"},
        {At(2026, 3, 10, 8, 0), "2026-03-10T08:00:00"},  // not later than 08:00: today
        {At(2026, 3, 10, 8, 0, 1), "2026-03-11T08:00:00"},
        {At(2026, 3, 10, 9, 0), "2026-03-11T08:00:00"},
        {At(2026, 1, 31, 9, 0), "2026-02-01T08:00:00"},
        {At(2024, 2, 28, 23, 59), "2024-02-29T08:00:00"},
        {At(2026, 12, 31, 12, 0), "2027-01-01T08:00:00"},
        {At(2026, 4, 30, 0, 0), "2026-04-30T08:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::FormatTaskDate(app::NextMorningStart(c.now)), c.start)
            << core::FormatIsoDateTime(c.now);
    }
}

TEST(MonitoringRules, TaskDateIsZeroPaddedWithoutZone) {
    EXPECT_EQ(app::FormatTaskDate(At(987, 1, 2, 3, 4, 5)), "0987-01-02T03:04:05");
}

TEST(MonitoringRules, IntervalDays) {
    EXPECT_EQ(app::IntervalDays(0), 1);
    EXPECT_EQ(app::IntervalDays(1), 8);
    EXPECT_EQ(app::IntervalDays(2), 31);
}

TEST(MonitoringRules, MailAddress) {
    struct Case {
        const char* address;
        bool valid;
    };
    // An address needs text on both sides of the @ and a point somewhere, even if only before the
    // @.
    const Case cases[] = {
        {"", false},
        {"@", false},
        {"anna@example", false},
        {"@example.com", false},
        {"anna.example.com", false},
        {"a@b.c", true},
        {"anna.berg@example", true},  // a point anywhere
        {"anna+box@example.com", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::IsValidMailAddress(c.address), c.valid) << c.address;
    }
}

TEST(MonitoringRules, ThresholdKeepsDigitsOnly) {
    EXPECT_TRUE(app::ThresholdKeyAllowed('7'));
    EXPECT_TRUE(app::ThresholdKeyAllowed('\b'));
    EXPECT_FALSE(app::ThresholdKeyAllowed('a'));
    EXPECT_FALSE(app::ThresholdKeyAllowed('-'));
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Text can also arrive by pasting, past the key filter, so it is reduced to its digits: none
    // gives 0, and a tenth digit is dropped.
    const Case cases[] = {
        {"", "0"},
        {"   ", "0"},
        {"abc", "0"},
        {"12a3b", "123"},
        {"4 0", "40"},
        {"0", "0"},
        {"1234567890", "123456789"},
        {"x9y8z7", "987"},  // pasted digits mixed with letters keep their order
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::ThresholdText(c.typed), c.stored) << c.typed;
    }
    EXPECT_EQ(app::ThresholdValue("999999999"), 999999999u);
}

TEST(MonitoringRules, ThresholdReached) {
    using app::TMonitorData;
    struct Case {
        TMonitorData data;
        std::uint32_t threshold;
        std::int64_t hours;
        int used;
        bool reached;
    };
    // Lifetime compares what is left, 100 minus the use, and is reached at or below the threshold;
    // the unknown use -1 therefore counts as 100 - (-1) = 101. Hours are reached at or above it.
    const Case cases[] = {
        {TMonitorData::Lifetime, 40, 0, 60, true},    // 40 % left, threshold 40
        {TMonitorData::Lifetime, 39, 0, 60, false},   // 40 % left, threshold 39
        {TMonitorData::Lifetime, 100, 0, -1, false},  // unknown use: 101 % left
        {TMonitorData::Lifetime, 101, 0, -1, true},
        {TMonitorData::Hours, 20000, 20000, -1, true},
        {TMonitorData::Hours, 20001, 20000, -1, false},
        {TMonitorData::Hours, 0, 0, -1, true},  // unknown hours reach only 0
        {TMonitorData::Hours, 1, 0, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::ThresholdReached(c.data, c.threshold, c.hours, c.used), c.reached)
            << static_cast<int>(c.data) << " " << c.threshold << " " << c.hours << " " << c.used;
    }
}

TEST(MonitoringRules, RunLevelFollowsFolderProtection) {
    EXPECT_EQ(app::TaskRunLevel(true), 1);
    EXPECT_EQ(app::TaskRunLevel(false), 0);
}

TEST(MonitoringRules, PercentEncodingOfUtf8) {
    struct Case {
        const char* value;
        const char* encoded;
    };
    // Letters, digits and - . _ ~ stay as they are, while a blank becomes %20. Characters outside
    // ASCII are encoded byte by byte, so ö, in UTF-8 the bytes C3 B6, gives %C3%B6.
    const Case cases[] = {
        {"anna+box@example.com", "anna%2Bbox%40example.com"},
        {"a&b=c", "a%26b%3Dc"},
        {"Drive #1 500 GB", "Drive%20%231%20500%20GB"},
        {"Größe", "Gr%C3%B6%C3%9Fe"},
        {"Lebensdauer (%)", "Lebensdauer%20%28%25%29"},
        {"A-z_0.9~", "A-z_0.9~"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::PercentEncode(c.value), c.encoded) << c.value;
    }
}

TEST(MonitoringRules, NotificationCheck) {
    // In these rows the check takes characters 2, 4 and 5 of the first text if it has at least
    // five, then characters 1 and 3 of the second if it has at least four. S3Z9NB0K gives 39N and
    // Samsung SSD gives Sm.
    EXPECT_EQ(app::MakeNotificationCheck("ABCD", "XYZ"), "");
    EXPECT_EQ(app::MakeNotificationCheck("ABCDE", "XYZ"), "BDE");
    EXPECT_EQ(app::MakeNotificationCheck("ABCD", "WXYZ"), "WY");
    EXPECT_EQ(app::MakeNotificationCheck("S3Z9NB0K", "Samsung SSD"), "39NSm");
}

TEST(MonitoringRules, NotificationUrlEncodesEveryValueInOrder) {
    const app::TNotificationQuery query{"anna+box@example.com", "de",   "WD&12 34", "Disk #1",
                                        "Betriebsstunden",      "20000"};
    // The check is made from the plain values, not the encoded ones: WD&12 34 gives D12 and Disk
    // #1 gives Ds, together D12Ds.
    EXPECT_EQ(
        app::BuildNotificationUrl("mail.example.com:8443", query),
        "https://mail.example.com:8443/api/quillon_email.php/?recipient=anna%2Bbox%40example.com&language=de"
        "&serial=WD%2612%2034&device=Disk%20%231&data=Betriebsstunden&value=20000&hash=D12Ds");
}

TEST(MonitoringRules, NotificationAnswer) {
    // The answer is searched for exact characters, not parsed as JSON: text around them does no
    // harm, but a blank after the colon makes it a refusal.
    EXPECT_TRUE(app::NotificationAccepted("{\"result\":true}"));
    EXPECT_TRUE(app::NotificationAccepted("xx{\"result\":true,\"id\":4}"));
    EXPECT_FALSE(app::NotificationAccepted("{\"result\":false}"));
    EXPECT_FALSE(app::NotificationAccepted("{\"result\": true}"));
    EXPECT_FALSE(app::NotificationAccepted(""));
}

}  // namespace
