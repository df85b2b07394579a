#include "crash/crash_dialog.h"

#include <gtest/gtest.h>

#include "crash/test_trigger.h"

namespace {

using crash::TCrashAction;

crash::TCrashTexts German() {
    return {"Quillon Fehlerbericht",
            "Ein Fehler ist aufgetreten.",
            "Senden Sie uns den Bericht.",
            "Bericht senden",
            "Bericht anzeigen",
            "Programm fortsetzen",
            "Programm neu starten",
            "Programm schließen",
            "Bericht wird gesendet...",
            "Vielen Dank!"};
}

std::vector<TCrashAction> Actions(const crash::TCrashDialogModel& model) {
    std::vector<TCrashAction> actions;
    for (const auto& b : model.buttons) {
        actions.push_back(b.action);
    }
    return actions;
}

TEST(CrashDialog, OffersWhatFitsTheErrorAndTheReport) {
    struct Case {
        crash::TCrashDialogState state;
        std::vector<TCrashAction> actions;
    } const cases[] = {
        {{false, true, false},
         {TCrashAction::ShowReport, TCrashAction::SendReport, TCrashAction::Restart, TCrashAction::Close}},
        {{true, true, false},
         {TCrashAction::ShowReport, TCrashAction::SendReport, TCrashAction::Continue, TCrashAction::Restart,
          TCrashAction::Close}},
        {{true, true, true},
         {TCrashAction::ShowReport, TCrashAction::Continue, TCrashAction::Restart, TCrashAction::Close}},
        // No report could be written: nothing to show or send, the dialog still appears.
        {{false, false, false}, {TCrashAction::Restart, TCrashAction::Close}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Actions(crash::BuildCrashDialog(German(), c.state)), c.actions)
            << c.state.canContinue << c.state.haveReport << c.state.sent;
    }
}

TEST(CrashDialog, TextsComeFromTheLanguageInTheirRoles) {
    const auto model = crash::BuildCrashDialog(German(), {true, true, true});
    EXPECT_EQ(model.title, "Quillon Fehlerbericht");
    EXPECT_EQ(model.instruction, "Ein Fehler ist aufgetreten.");
    EXPECT_EQ(model.content, "Senden Sie uns den Bericht.");
    EXPECT_EQ(model.footer, "Vielen Dank!");
    EXPECT_EQ(model.buttons[0].text, "Bericht anzeigen");
    EXPECT_EQ(model.buttons[1].text, "Programm fortsetzen");
    EXPECT_EQ(model.buttons[2].text, "Programm neu starten");
    EXPECT_EQ(model.buttons[3].text, "Programm schließen");
    EXPECT_EQ(crash::SendingText(German()), "Bericht wird gesendet...");
    EXPECT_EQ(crash::BuildCrashDialog(German(), {false, true, false}).buttons[1].text, "Bericht senden");
}

TEST(CrashDialog, NoButtonIsEverBlankBeforeALanguageIsApplied) {
    const auto model = crash::BuildCrashDialog({}, {true, true, false});
    EXPECT_FALSE(model.title.empty());
    EXPECT_FALSE(model.instruction.empty());
    for (const auto& b : model.buttons) {
        EXPECT_FALSE(b.text.empty());
    }
}

TEST(CrashTestTrigger, OnlyKnownKindsProvokeAnything) {
    EXPECT_EQ(crash::ParseCrashTest("access-violation"), crash::TCrashTest::AccessViolation);
    EXPECT_EQ(crash::ParseCrashTest("handler"), crash::TCrashTest::HandlerException);
    EXPECT_EQ(crash::ParseCrashTest("invalid-parameter"), crash::TCrashTest::InvalidParameter);
    EXPECT_FALSE(crash::ParseCrashTest(""));
    EXPECT_FALSE(crash::ParseCrashTest("Access-Violation"));
    EXPECT_FALSE(crash::ParseCrashTest("1"));
}

}  // namespace
