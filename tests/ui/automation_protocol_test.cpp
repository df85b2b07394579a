/*
 * Pins down the text protocol in both directions: request lines, items as JSON objects, and
 * answers. Several checks are round trips, so a formatter and its parser must be changed together.
 * The parsers for a single request or item are strict and give back an empty optional for
 * malformed text, while the list parser only skips lines that are not items. Since a list payload
 * is read line by line, an item has to fit on one.
 */
#include "ui/automation_protocol.h"

#include <gtest/gtest.h>

namespace {

using ui::automation::ParseRequest;
using ui::automation::TRequest;
using ui::automation::TRequestKind;

struct RequestCase {
    const char* line;
    std::optional<TRequest> expected;
};

TEST(AutomationRequest, ParsesEveryVerbAndRejectsMalformedLines) {
    // Verbs are case-sensitive, and spaces around a request do not count. A component name is a
    // single word, but menu-choose, dialog-press and screenshot take the rest of the line, inner
    // spaces included. The wait needs a plain decimal number that fits 32 bits, so 99999999999
    // fails against a maximum of 4294967295. For set the value may be left out, and outer spaces
    // are dropped from it.
    const RequestCase cases[] = {
        {"list", TRequest{TRequestKind::List, "", "", 0}},
        {"  quit \r\n", TRequest{TRequestKind::Quit, "", "", 0}},
        {"click RzBmpButtonCPU", TRequest{TRequestKind::Click, "RzBmpButtonCPU", "", 0}},
        {"screenshot C:\\My Shots\\a b.png",
         TRequest{TRequestKind::Screenshot, "", "C:\\My Shots\\a b.png", 0}},
        {"wait-visible RzPanelSystem 15000", TRequest{TRequestKind::WaitVisible, "RzPanelSystem", "", 15000}},
        {"menu-choose DE", TRequest{TRequestKind::MenuChoose, "DE", "", 0}},
        {"menu-choose  English (UK) ", TRequest{TRequestKind::MenuChoose, "English (UK)", "", 0}},
        {"dialog-press 100", TRequest{TRequestKind::DialogPress, "100", "", 0}},
        {"dialog-press Send report", TRequest{TRequestKind::DialogPress, "Send report", "", 0}},
        {"menu-choose", std::nullopt},
        {"dialog-press  ", std::nullopt},
        {"", std::nullopt},
        {"LIST", std::nullopt},
        {"list extra", std::nullopt},
        {"click", std::nullopt},
        {"click A B", std::nullopt},
        {"screenshot   ", std::nullopt},
        {"wait-visible RzPanelSystem", std::nullopt},
        {"wait-visible RzPanelSystem -5", std::nullopt},
        {"wait-visible RzPanelSystem 12ms", std::nullopt},
        {"wait-visible RzPanelSystem 99999999999", std::nullopt},
        {"wait-visible A 1 2", std::nullopt},
        {"explode", std::nullopt},
        {"set ElEditMonitorMail Text a+b@example.com",
         TRequest{TRequestKind::Set, "ElEditMonitorMail", "", 0, "Text", "a+b@example.com"}},
        {"set ElEditMonitorValue  Text  two words ",
         TRequest{TRequestKind::Set, "ElEditMonitorValue", "", 0, "Text", "two words"}},
        {"set ElEditMonitorValue Text", TRequest{TRequestKind::Set, "ElEditMonitorValue", "", 0, "Text", ""}},
        {"set ElEditMonitorValue", std::nullopt},
        {"set", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseRequest(c.line), c.expected) << c.line;
    }
}

TEST(AutomationRequest, FormattedRequestParsesBackToItself) {
    // The texts have no outer spaces, because the parser trims them and they would not come back.
    // 4294967295 is the largest wait a 32-bit number can hold.
    const TRequest requests[] = {
        {TRequestKind::List, "", "", 0},
        {TRequestKind::Quit, "", "", 0},
        {TRequestKind::Click, "RzBmpButtonGPU", "", 0},
        {TRequestKind::Screenshot, "", "Z:\\tmp\\shot one.png", 0},
        {TRequestKind::WaitVisible, "RzPanelCPU", "", 4294967295u},
        {TRequestKind::MenuChoose, "Two words", "", 0},
        {TRequestKind::DialogPress, "OK", "", 0},
        {TRequestKind::Set, "ElEditMonitorMail", "", 0, "Text", "x y@z.de"},
        {TRequestKind::Set, "ElEditMonitorValue", "", 0, "Text", ""},
    };
    for (const auto& r : requests) {
        EXPECT_EQ(ParseRequest(ui::automation::FormatRequest(r)), r);
    }
}

TEST(AutomationItem, RoundTripsThroughJsonIncludingAwkwardCaptions) {
    // Quotes, a backslash, a line break, a control character and non-ASCII letters have to survive
    // the trip, and so does a negative position.
    ui::automation::TItem full{"LabelReport", "TLabel", std::string("HTML-\"Report\" \\ erstellen\n\x01 äöü"),
                               true,          -3,       700,
                               120,           17,       0x0ADC73u,
                               false};
    // Caption, colour and the last flag have no value here and must come back that way, not as
    // empty text, 0 or false.
    ui::automation::TItem bare{"Ordex_Storage", "TOrdex_Storage", std::nullopt, false, 0, 0, 0, 0,
                               std::nullopt,    std::nullopt};
    ui::automation::TItem menuItem{"MenuItem1", "TMenuItem", std::string("&EN"), true, 0, 20, 40, 18};
    menuItem.enabled = false;
    menuItem.checked = true;
    menuItem.id = 1;
    ui::automation::TItem dialog{"TaskDialog", "TTaskDialog", std::string("Quillon"), true, 5, 6, 300, 200};
    dialog.instruction = "The update has failed.";
    dialog.content = "Line one\nline \"two\"";
    dialog.footer = "";
    ui::automation::TItem button{"TaskDialogButton100", "TDialogButton", std::string("OK"), true, 0, 0, 0, 0};
    button.id = -100;
    button.enabled = true;
    for (const auto& item : {full, bare, menuItem, dialog, button}) {
        const std::string json = ui::automation::FormatItem(item);
        EXPECT_EQ(json.find('\n'), std::string::npos) << "one object per line";
        // A failed parse gives an empty optional, which is unequal to the item, so this catches
        // both a refusal and a difference.
        EXPECT_EQ(ui::automation::ParseItem(json), item) << json;
    }
}

TEST(AutomationItem, WritesColourAsHashHexAndBoundsAsArray) {
    ui::automation::TItem item{"B", "TButton", "x", true, 1, 2, 3, 4, 0x373E4Eu, true};
    // The exact text fixes the order of the keys and the six-digit colour. Fields without a value,
    // such as the id, are not written at all.
    EXPECT_EQ(ui::automation::FormatItem(item),
              R"({"name":"B","class":"TButton","caption":"x","visible":true,"bounds":[1,2,3,4],)"
              R"("color":"#373E4E","down":true})");
}

TEST(AutomationItem, RejectsMalformedObjects) {
    const char* bad[] = {
        "",
        "{}",
        R"({"class":"TLabel"})",
        R"({"name":"A")",
        R"({"name":"A","visible":yes})",
        R"({"name":"A","bounds":[1,2,3]})",
        R"({"name":"A","color":"0ADC73"})",
        R"({"name":"A","unknown":1})",
        R"({"name":"A","id":"1"})",
        R"({"name":"A","id":1.5})",
        R"({"name":"A","checked":1})",
        R"({"name":"A","footer":null})",
        R"({"name":"A"} trailing)",
        R"({"name":"A\q"})",
        R"({"name":"A\u00e4"})",
    };
    for (const char* json : bad) {
        EXPECT_FALSE(ui::automation::ParseItem(json).has_value()) << json;
    }
}

TEST(AutomationAnswer, OkCarriesPayloadAndErrorCarriesOneLineReason) {
    const auto ok = ui::automation::ParseAnswer(ui::automation::OkAnswer("line1\nline2"));
    EXPECT_TRUE(ok.ok);
    // The payload gains a closing line break, so it does not come back exactly as it was passed
    // in.
    EXPECT_EQ(ok.payload, "line1\nline2\n");

    const auto err = ui::automation::ParseAnswer(ui::automation::ErrorAnswer("no such\ncomponent"));
    EXPECT_FALSE(err.ok);
    EXPECT_EQ(err.payload, "no such component");

    EXPECT_FALSE(ui::automation::ParseAnswer("").ok);
    // The first word must match in full, so okay does not count as ok.
    EXPECT_FALSE(ui::automation::ParseAnswer("okay\n").ok);
}

TEST(AutomationAnswer, ListPayloadSkipsLinesThatAreNotItems) {
    // An item line may end in carriage return and line feed, and the last one needs no line end.
    const std::string payload =
        ui::automation::FormatItem({"A", "T", std::nullopt, true, 0, 0, 1, 1, {}, {}}) + "\r\ngarbage\n\n" +
        ui::automation::FormatItem({"B", "T", std::nullopt, false, 0, 0, 1, 1, {}, {}});
    const auto items = ui::automation::ParseList(payload);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, "A");
    EXPECT_EQ(items[1].name, "B");
}

}  // namespace
