/*
 * Paints controls onto a RecordingCanvas, which notes each drawing call with its area and clip,
 * and checks those notes instead of real pixels. Single controls are painted directly to see that
 * they keep to their bounds; whole trees go through PaintAll or PaintControlTree, where order,
 * clipping and the choice of controls matter. Expected rectangles are written in design pixels and
 * scaled, or worked out for one fixed DPI.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ui/bmp_button.h"
#include "ui/dpi.h"
#include "ui/combo_box.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/img_button.h"
#include "ui/label.h"
#include "ui/paint_area.h"
#include "ui/panel.h"
#include "ui/recording_canvas.h"

namespace {

// make creates the control in the given form but gives it no parent or bounds; the test does that
// with width and height, which are design pixels.
struct PaintCase {
    const char* what;
    std::function<ui::TControl*(ui::TForm&)> make;
    int width, height;
};

std::vector<PaintCase> Cases() {
    auto glyphButton = [](ui::TGlyphKind g, bool down) {
        // The inner lambdas capture by value because they run after Cases() has returned, when the
        // parameters of the outer ones are gone.
        return [g, down](ui::TForm& f) -> ui::TControl* {
            auto* b = f.Create<ui::TBmpButton>();
            b->SetGlyph(g);
            b->SetCaption("Arbeitsspeicher");
            // Only the button meant to be down joins a group, and it does so before SetDown.
            b->SetGroupIndex(down ? 1 : 0);
            b->SetDown(down);
            return b;
        };
    };
    auto imgButton = [](ui::TGlyphKind g) {
        return [g](ui::TForm& f) -> ui::TControl* {
            auto* b = f.Create<ui::TImgButton>();
            b->SetGlyph(g);
            return b;
        };
    };
    auto image = [](ui::TPictureKind p) {
        return [p](ui::TForm& f) -> ui::TControl* {
            auto* i = f.Create<ui::TImage>();
            i->SetPicture(p);
            return i;
        };
    };
    return {
        {"monitor", glyphButton(ui::TGlyphKind::Monitor, true), 158, 90},
        {"drive", glyphButton(ui::TGlyphKind::Drive, false), 158, 90},
        {"chip", glyphButton(ui::TGlyphKind::Chip, false), 158, 90},
        {"memory", glyphButton(ui::TGlyphKind::MemoryModule, false), 158, 90},
        {"graphics", glyphButton(ui::TGlyphKind::GraphicsCard, false), 158, 90},
        {"minimize", imgButton(ui::TGlyphKind::Minimize), 23, 21},
        {"close", imgButton(ui::TGlyphKind::Close), 23, 21},
        {"logo", image(ui::TPictureKind::Logo), 220, 27},
        {"background", image(ui::TPictureKind::Background), 960, 720},
        {"panel",
         [](ui::TForm& f) -> ui::TControl* {
             auto* p = f.Create<ui::TPanel>();
             p->SetCaption("Einen Augenblick bitte");
             return p;
         },
         960, 512},
        {"label",
         [](ui::TForm& f) -> ui::TControl* {
             auto* l = f.Create<ui::TLabel>();
             l->SetCaption("Bezeichnung");
             return l;
         },
         180, 17},
        {"combo",
         [](ui::TForm& f) -> ui::TControl* {
             auto* c = f.Create<ui::TComboBox>();
             c->SetItems({"Gesamtauslastung"});
             c->SetItemIndex(0);
             return c;
         },
         260, 26},
    };
}

TEST(Paint, EveryControlStaysInsideItsBoundsAtEveryScale) {
    for (const PaintCase& c : Cases()) {
        for (int dpi : {96, 120, 144, 192}) {
            // A new form for each control and scale, so nothing from an earlier round is left in
            // it.
            ui::TForm form(nullptr);
            form.SetClientSize(1000, 800);
            ui::TControl* control = c.make(form);
            control->SetParent(&form);
            // The odd origin falls between device pixels at most scales (17 at 120 dpi is 21.25),
            // so a control that rounds its offsets differently from its bounds is noticed.
            control->SetBounds(17, 23, c.width, c.height);
            ui::RecordingCanvas canvas;
            const ui::TRect bounds = control->DeviceRect(dpi);
            // Called directly and not through the form, so no clip from the tree walk hides
            // drawing outside the bounds.
            control->Paint(canvas, ui::TPaintContext{dpi, bounds});
            // Without this check a control that draws nothing would pass the next one.
            EXPECT_FALSE(canvas.ops.empty()) << c.what << " at " << dpi;
            EXPECT_TRUE(canvas.AllInside(bounds)) << c.what << " at " << dpi;
        }
    }
}

TEST(Paint, TreeWalkPaintsShowingControlsParentFirstWithBalancedClips) {
    ui::TForm form(nullptr);
    form.SetClientSize(400, 300);
    auto* panel = form.Create<ui::TPanel>();
    panel->SetParent(&form);
    panel->SetBounds(0, 100, 400, 200);
    auto* label = form.Create<ui::TLabel>();
    label->SetParent(panel);
    label->SetBounds(10, 10, 100, 20);
    label->SetCaption("sichtbar");
    auto* hidden = form.Create<ui::TLabel>();
    hidden->SetParent(panel);
    // The caption is there so that painting the hidden label by mistake would show up in Texts().
    hidden->SetCaption("versteckt");
    hidden->Hide();

    ui::RecordingCanvas canvas;
    form.SetDpi(144);
    form.PaintAll(canvas);
    // An empty stack at the end means that each clip pushed was also popped. The greatest depth of
    // 3 is one clip each for form, panel and label.
    EXPECT_TRUE(canvas.clips.empty());
    EXPECT_EQ(canvas.maxClipDepth, 3);
    EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"sichtbar"}));
    ASSERT_GE(canvas.ops.size(), 2u);
    EXPECT_EQ(canvas.ops[0].color, ui::kWindowColor);  // form first
    EXPECT_EQ(canvas.ops[1].color, ui::kPanelColor);   // then the panel
    const auto text = canvas.ops.back();
    // The label lies at (10, 110) to (110, 130) on the form, and each edge is multiplied by 1.5.
    EXPECT_EQ(text.area, (ui::TRect{15, 165, 165, 195}));
    // 13 * 1.5 is 19.5, rounded up.
    EXPECT_EQ(text.font.heightPx, 20);  // 13 design pixels at 150 %
}

TEST(Paint, AutoSizedRightAlignedLabelKeepsItsRightEdge) {
    ui::TForm form(nullptr);
    auto* label = form.Create<ui::TLabel>();
    label->SetParent(&form);
    label->SetBounds(800, 698, 140, 17);
    label->SetAlignment(ui::TTextAlign::Right);
    label->SetAutoSize(true);
    label->SetCaption("HTML-Report");  // 11 characters of 7 device pixels
    ui::RecordingCanvas canvas;
    // The canvas measures the text as 11 * 7 = 77 pixels. As the label is right aligned, its left
    // edge moves from 800 to 863 and the right edge stays at 940.
    label->AdjustSize(canvas, 96);
    EXPECT_EQ(label->Width(), 77);
    EXPECT_EQ(label->Left() + label->Width(), 940);
    EXPECT_EQ(label->Height(), 13);
}

// A page with a label at each side and a nested panel whose label reaches past the panel's edge.
struct DirtyPage {
    ui::TForm form{nullptr};
    // In form coordinates "links" is at (10, 110) to (110, 130), "rechts" at (300, 250) to (380,
    // 270) and "innen" at (300, 160) to (400, 180). The inner panel ends at x 350, so half of
    // "innen" is cut off.
    DirtyPage() {
        form.SetClientSize(400, 300);
        auto* page = Add<ui::TPanel>(&form, 0, 100, 400, 200, "");
        Add<ui::TLabel>(page, 10, 10, 100, 20, "links");
        Add<ui::TLabel>(page, 300, 150, 80, 20, "rechts");
        auto* inner = Add<ui::TPanel>(page, 200, 20, 150, 60, "");
        Add<ui::TLabel>(inner, 100, 40, 100, 20, "innen");
    }
    // Position and size are relative to parent, which must already have its own place in the tree.
    template <typename T>
    T* Add(ui::TControl* parent, int left, int top, int width, int height, const char* caption) {
        auto* c = form.Create<T>();
        c->SetParent(parent);
        c->SetBounds(left, top, width, height);
        c->SetCaption(caption);
        return c;
    }
};

// Scales each edge by itself, as the controls do, so expected and painted edges round alike at any
// DPI.
ui::TRect Scaled(const ui::TRect& r, int dpi) {
    return {ui::ScaleDpi(r.left, dpi), ui::ScaleDpi(r.top, dpi), ui::ScaleDpi(r.right, dpi),
            ui::ScaleDpi(r.bottom, dpi)};
}

TEST(Paint, DirtyAreaPaintsOnlyTheControlsReachingIntoItClippedToIt) {
    struct Case {
        const char* what;
        ui::TRect dirty;  // design pixels of the client
        // In painting order, which is the order the controls were added in, with children after
        // their parent.
        std::vector<std::string> texts;
        ui::TRect lastTextClip;  // design pixels; the clip of the last text painted
    };
    // The last clip is where label, parents and dirty area overlap. For "rechts" the area 250 to
    // 340 by 240 to 260 meets the label at 300 to 380 by 250 to 270, which leaves 300 to 340 by
    // 250 to 260.
    const Case cases[] = {
        {"one label exactly", {10, 110, 110, 130}, {"links"}, {10, 110, 110, 130}},
        {"crossing a label's left half", {250, 240, 340, 260}, {"rechts"}, {300, 250, 340, 260}},
        {"nested label cut by its panel", {250, 150, 400, 200}, {"innen"}, {300, 160, 350, 180}},
        {"nested label cut by the area", {320, 170, 400, 200}, {"innen"}, {320, 170, 350, 180}},
        {"above the page", {0, 0, 400, 90}, {}, {}},
        {"whole client", {0, 0, 400, 300}, {"links", "rechts", "innen"}, {300, 160, 350, 180}},
    };
    for (const Case& c : cases) {
        for (int dpi : {96, 144}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(dpi));
            DirtyPage page;
            page.form.SetDpi(dpi);
            ui::RecordingCanvas canvas;
            const ui::TRect dirty = Scaled(c.dirty, dpi);
            ui::PaintControlTree(page.form, canvas, dpi, dirty);
            EXPECT_TRUE(canvas.clips.empty());
            EXPECT_EQ(canvas.Texts(), c.texts);
            ASSERT_FALSE(canvas.ops.empty());  // the form's own background at least
            // Each call carries the clip that was in force when it was made. None may reach beyond
            // the dirty area, the form's background included.
            for (const auto& op : canvas.ops) {
                ASSERT_TRUE(op.clipped) << op.kind;
                EXPECT_GE(op.clip.left, dirty.left) << op.kind;
                EXPECT_GE(op.clip.top, dirty.top) << op.kind;
                EXPECT_LE(op.clip.right, dirty.right) << op.kind;
                EXPECT_LE(op.clip.bottom, dirty.bottom) << op.kind;
            }
            // The area above the page paints no text, so there is no last text to compare.
            if (!c.texts.empty()) {
                // Searched from the end, since the last call need not be a text.
                auto last = std::find_if(canvas.ops.rbegin(), canvas.ops.rend(),
                                         [](const auto& op) { return op.kind == "Text"; });
                EXPECT_EQ(last->clip, Scaled(c.lastTextClip, dpi));
            }
        }
    }
}

TEST(Paint, WholeWindowPaintEqualsTheDirtyPaintOfTheWholeClient) {
    // Screenshots and printing paint the whole window: the same calls as a full invalidation.
    DirtyPage page;
    page.form.SetDpi(120);
    ui::RecordingCanvas whole, dirty;
    page.form.PaintAll(whole);
    // At 120 dpi the whole client is 500 x 375 device pixels.
    ui::PaintControlTree(page.form, dirty, 120, Scaled({0, 0, 400, 300}, 120));
    // Has to stop the test on a difference, because the loop uses one index for both lists.
    ASSERT_EQ(whole.ops.size(), dirty.ops.size());
    for (std::size_t i = 0; i < whole.ops.size(); ++i) {
        EXPECT_EQ(whole.ops[i].kind, dirty.ops[i].kind);
        EXPECT_EQ(whole.ops[i].area, dirty.ops[i].area);
        EXPECT_EQ(whole.ops[i].text, dirty.ops[i].text);
    }
}

}  // namespace
