#pragma once
// The HTML system report as a pure function of its model: one self-contained page (style sheet inline,
// charts as inline SVG, no script, no external resource), lines ending in CR LF.
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "report/report_model.h"

namespace report {

// "&", "<", ">", '"', "'" replaced by their entities, in that order, then CR LF by "<br>".
std::string EscapeHtml(std::string_view text);

// The date and time by a pattern of the message texts: yyyy/yy year, mm/m month (minutes right after
// an hour), dd/d day, hh/h hour, nn/n minute, ss/s second; text in double or single quotes is copied
// as it is, every other character too.
std::string FormatDateTimePattern(std::string_view pattern, core::DateTime value);

// True when the language label reads "de" in any letter case.
bool IsGermanLanguage(std::string_view language);

// The host name of an http(s) address ("https://www.example.com/x" -> "www.example.com").
std::string HostOfAddress(std::string_view address);

// An area chart is drawn for more than 2 points of which more than 2 exceed 0.01 in absolute value.
bool AreaSeriesQualifies(const std::vector<double>& points);

std::string GenerateHtmlReport(const TReportModel& model);

}  // namespace report
