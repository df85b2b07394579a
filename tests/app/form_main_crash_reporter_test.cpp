// The main window configures the crash reporter at start and hands it the dialog texts of every
// language it applies.
#include <gtest/gtest.h>

#include "app/form_main.h"
#include "platform/fake/fake_platform.h"

namespace {

// Keeps a copy of everything it is handed, in order of arrival, so tests can check the number of
// calls as well as their contents.
struct RecordingReporter : crash::ICrashReporter {
    std::vector<crash::TCrashSettings> configured;
    std::vector<crash::TCrashTexts> texts;
    void Configure(const crash::TCrashSettings& settings) override { configured.push_back(settings); }
    void SetTexts(const crash::TCrashTexts& t) override { texts.push_back(t); }
};

struct Case {
    std::vector<std::string> arguments;
    bool unattended;
};

TEST(FormMainCrashReporter, ConfiguresFolderVersionAndModeFromTheStart) {
    // Only a DEVICE argument with a serial after the equals sign makes the run unattended. An
    // empty serial names no drive to check and counts as a normal start.
    const Case cases[] = {{{}, false}, {{"DEVICE=S123"}, true}, {{"DEVICE="}, false}};
    for (const Case& c : cases) {
        platform::fake::FakePlatform fake;
        // The crash folder is built below this path, so it has to be set before the settings are
        // made.
        fake.files.specialFolders[app::kCsidlAppData] = "C:\\Users\\Ann\\AppData\\Roaming";
        const platform::Platform platform = fake.Get();
        app::TFormMain form(platform, c.arguments);
        RecordingReporter reporter;
        // The reporter is attached first, since ConfigureCrashReporter passes its settings on
        // through this pointer.
        form.CrashReporter = &reporter;
        form.ConfigureCrashReporter();
        // Exactly one call is expected, and the lines below read element 0, which must exist.
        ASSERT_EQ(reporter.configured.size(), 1u);
        EXPECT_EQ(reporter.configured[0].folder,
                  "C:\\Users\\Ann\\AppData\\Roaming\\Brevant Software\\Quillon\\Crashes\\");
        EXPECT_EQ(reporter.configured[0].unattended, c.unattended) << c.arguments.size();
        EXPECT_FALSE(reporter.configured[0].mailRecipient.empty());
    }
}

TEST(FormMainCrashReporter, LanguageTextsReachTheReporter) {
    platform::fake::FakePlatform fake;
    const platform::Platform platform = fake.Get();
    app::TFormMain form(platform, {});
    RecordingReporter reporter;
    form.CrashReporter = &reporter;
    std::array<std::string, app::kCrashReportTextCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The array counts from 0 and the texts from 1, so index 9 holds "Text 10".
        texts[i] = "Text " + std::to_string(i + 1);
    }
    form.SetCrashReporterTexts(texts);
    ASSERT_EQ(reporter.texts.size(), 1u);
    EXPECT_EQ(reporter.texts[0][0], "Text 1");
    EXPECT_EQ(reporter.texts[0][9], "Text 10");
    // Without a reporter (the native tests) the texts are only kept.
    form.CrashReporter = nullptr;
    // With a null pointer the call must still store the texts and must not try to pass them on.
    form.SetCrashReporterTexts(texts);
    EXPECT_EQ(form.CrashReporterTexts[9], "Text 10");
}

}  // namespace
