/*
 * Fixes the arithmetic between design pixels (96 dpi) and device pixels: scaling up rounds to the
 * nearest pixel, scaling back rounds down, and rectangles, fonts and neighbouring controls follow
 * from that.
 */
#include "ui/dpi.h"

#include <gtest/gtest.h>

#include "ui/form.h"
#include "ui/panel.h"

namespace {

// Used in both directions: value is a design pixel for ScaleDpi and a device pixel for UnscaleDpi.
struct ScaleCase {
    int value, dpi, expected;
};

TEST(Dpi, ScalesLikeTheSystemWithHalvesAwayFromZero) {
    // 58 at 120 dpi is 72.5 and becomes 73; -3 at 144 dpi is -4.5 and becomes -5, not -4.
    for (const ScaleCase& c : {ScaleCase{58, 96, 58},
                               {58, 120, 73},
                               {58, 144, 87},
                               {13, 120, 16},
                               {13, 144, 20},
                               {13, 192, 26},
                               {1, 144, 2},
                               {-3, 144, -5},
                               {0, 288, 0}}) {
        EXPECT_EQ(ui::ScaleDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
    }
}

TEST(Dpi, DevicePointsFallIntoTheDesignPixelThatCoversThem) {
    // At 144 dpi device pixel 1 is 0.67 and still belongs to design pixel 0. -1 is -0.67 and must
    // give -1; cutting off towards zero would give 0.
    for (const ScaleCase& c : {ScaleCase{0, 144, 0},
                               {1, 144, 0},
                               {2, 144, 1},
                               {149, 144, 99},
                               {150, 144, 100},
                               {-1, 144, -1},
                               {37, 96, 37}}) {
        EXPECT_EQ(ui::UnscaleDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
    }
}

TEST(Dpi, NeighboursShareTheirEdgeAtAnyScale) {
    ui::TForm form(nullptr);
    auto* a = form.Create<ui::TPanel>();
    auto* b = form.Create<ui::TPanel>();
    a->SetParent(&form);
    b->SetParent(&form);
    // a ends at 31 + 158 = 189, where b begins. Edges must be scaled, not widths: at 120 dpi left
    // 39 plus width 198 would end at 237, while b starts at 236.
    a->SetBounds(31, 70, 158, 90);
    b->SetBounds(189, 70, 158, 90);
    for (int dpi : {96, 120, 144, 168}) {
        EXPECT_EQ(a->DeviceRect(dpi).right, b->DeviceRect(dpi).left) << dpi;
    }
}

TEST(Dpi, PaintContextMapsDesignRectsAndFonts) {
    ui::TPaintContext ctx{144, {30, 60, 330, 210}};
    // Offsets are scaled and then added to the context's origin: 10 * 1.5 + 30 = 45 and 10 * 1.5 +
    // 60 = 75.
    EXPECT_EQ(ctx.Map({10, 10, 20, 20}), (ui::TRect{45, 75, 60, 90}));
    EXPECT_EQ(ctx.ScaleFont(ui::TFontSpec{"Segoe UI", 16}).heightPx, 24);
}

}  // namespace
