// The marquee moves on its form's timer while it is on screen and stands still otherwise.
#include <gtest/gtest.h>

#include "ui/form.h"
#include "ui/marquee.h"
#include "ui/panel.h"
#include "ui/recording_canvas.h"
#include "ui/recording_form_host.h"

namespace {

// The host is declared before the form and so is destroyed after it; controls that stop their
// timers on destruction still find it alive. The marquee starts hidden inside a visible panel.
struct Popup {
    ui::RecordingFormHost host;
    ui::TForm form{nullptr};
    ui::TPanel* panel;
    ui::TMarquee* marquee;

    Popup() {
        form.SetClientSize(400, 300);
        form.SetHost(&host);
        panel = form.Create<ui::TPanel>();
        panel->SetParent(&form);
        panel->SetBounds(10, 10, 300, 100);
        marquee = form.Create<ui::TMarquee>();
        marquee->SetParent(panel);
        marquee->SetBounds(10, 40, 280, 14);
    }
    // The host's timer fires once for every running timer.
    void Tick() {
        // A copy, because TimerElapsed can stop a timer and so change host.timers during the loop.
        const auto running = host.timers;
        for (const auto& timer : running) {
            form.TimerElapsed(timer.first);
        }
    }
};

TEST(Marquee, StandsStillUntilShown) {
    Popup p;
    EXPECT_FALSE(p.marquee->Visible());
    EXPECT_TRUE(p.host.timers.empty());
    const int before = p.marquee->Position();
    p.Tick();
    EXPECT_EQ(p.marquee->Position(), before);
}

TEST(Marquee, EveryTimerIntervalMovesTheDotsOnAndRepaints) {
    Popup p;
    p.marquee->Show();
    ASSERT_EQ(p.host.timers.size(), 1u);
    // Each entry maps a timer's id to its interval in milliseconds.
    EXPECT_EQ(p.host.timers.begin()->second, ui::TMarquee::kIntervalMs);
    const int before = p.marquee->Position();
    // Show() may have asked for a repaint already; after clearing, only the tick can fill the
    // list.
    p.host.invalidated.clear();
    p.Tick();
    EXPECT_NE(p.marquee->Position(), before);
    EXPECT_FALSE(p.host.invalidated.empty());
    // The dots run across and come round again: positions stay within the width.
    int wraps = 0;
    int last = p.marquee->Position();
    for (int i = 0; i < 100; ++i) {
        p.Tick();
        ASSERT_GE(p.marquee->Position(), 0);
        ASSERT_LT(p.marquee->Position(), 100);
        // A position lower than the one before means that the dots have started again from the
        // left.
        wraps += p.marquee->Position() < last ? 1 : 0;
        last = p.marquee->Position();
    }
    EXPECT_GE(wraps, 1);
}

TEST(Marquee, HidingItStopsTheTimer) {
    Popup p;
    p.marquee->Show();
    p.marquee->Hide();
    EXPECT_TRUE(p.host.timers.empty());
    EXPECT_FALSE(p.marquee->Animating());
    p.marquee->Show();
    // Showing it again starts one timer, not a second beside a forgotten one.
    EXPECT_EQ(p.host.timers.size(), 1u);
}

TEST(Marquee, AHiddenParentStopsItAtTheNextTickAndPaintingStartsItAgain) {
    Popup p;
    p.marquee->Show();
    p.panel->Hide();  // the popup closes while the download runs
    const int before = p.marquee->Position();
    // The marquee finds out here that its panel is hidden: it stops the timer and does not move.
    p.Tick();
    EXPECT_EQ(p.marquee->Position(), before);
    EXPECT_TRUE(p.host.timers.empty());

    p.panel->Show();
    ui::RecordingCanvas canvas;
    // Being painted is the sign that it is on screen again, and this restarts the timer.
    p.form.PaintAll(canvas);
    EXPECT_EQ(p.host.timers.size(), 1u);
    p.Tick();
    EXPECT_NE(p.marquee->Position(), before);
}

TEST(Marquee, GoingAwayStopsItsTimer) {
    Popup p;
    p.marquee->Show();
    delete p.marquee;
    // A timer left running would keep firing for a control that no longer exists.
    EXPECT_TRUE(p.host.timers.empty());
}

}  // namespace
