/*
 * Checks that an arrow label paints its arrow as a polygon instead of as text. One test paints a
 * form onto a recording canvas and searches the recorded calls, comparing sizes in device pixels;
 * the other looks at the outline points directly, without a form.
 */
#include "ui/arrow_label.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/form.h"
#include "ui/recording_canvas.h"

namespace {

TEST(ArrowLabel, DrawsTheArrowAsAShapeInTheFontColourAtEveryDpi) {
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        ui::TForm form(nullptr);
        form.SetClientSize(200, 100);
        form.SetDpi(dpi);
        auto* arrow = form.Create<ui::TArrowLabel>();
        arrow->SetParent(&form);
        arrow->SetBounds(10, 10, 24, 22);
        arrow->SetCaption("\xF0\x9F\xA0\x94");
        arrow->SetFont(ui::TFontSpec{"Segoe UI", 16, true, ui::TColor::Rgb(0x0ADC73)});

        ui::RecordingCanvas canvas;
        form.PaintAll(canvas);
        const auto text = std::find_if(canvas.ops.begin(), canvas.ops.end(),
                                       [](const auto& op) { return op.kind == "Text"; });
        EXPECT_EQ(text, canvas.ops.end()) << "the character itself must not be drawn";
        const auto shape = std::find_if(canvas.ops.begin(), canvas.ops.end(),
                                        [](const auto& op) { return op.kind == "FillPolygon"; });
        // Stops here if no polygon was drawn, since the iterator is dereferenced below.
        ASSERT_NE(shape, canvas.ops.end());
        EXPECT_EQ(shape->color, ui::TColor::Rgb(0x0ADC73));
        const ui::TRect label = arrow->DeviceRect(dpi);
        const int fontPx = ui::ScaleDpi(16, dpi);
        EXPECT_GE(shape->area.left, label.left);
        EXPECT_LE(shape->area.right, label.right);
        EXPECT_GE(shape->area.top, label.top);
        EXPECT_LE(shape->area.bottom, label.bottom);
        // The arrow is about as wide as the font size, so it follows the font and not the 24-wide
        // label.
        EXPECT_NEAR(shape->area.right - shape->area.left, fontPx, 2);
        EXPECT_EQ(arrow->Caption(), "\xF0\x9F\xA0\x94");
    }
}

TEST(ArrowLabel, OutlinePointsLeftAndIsSymmetricAboutItsMiddle) {
    const auto points = ui::LeftArrowOutline(5.0f, 20.0f, 20.0f);
    ASSERT_EQ(points.size(), 7u);
    const auto leftmost = std::min_element(points.begin(), points.end(),
                                           [](const auto& a, const auto& b) { return a.x < b.x; });
    EXPECT_FLOAT_EQ(leftmost->x, 5.0f);
    EXPECT_FLOAT_EQ(leftmost->y, 20.0f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Point 0 has no partner; of the other six, 1 pairs with 6, 2 with 5 and 3 with 4.
        // Partners share x and lie equally far above and below 20, as 12 and 28 would.
        const auto& mirror = points[points.size() - i];
        EXPECT_FLOAT_EQ(points[i].x, mirror.x);
        EXPECT_FLOAT_EQ(points[i].y - 20.0f, 20.0f - mirror.y);
    }
}

}  // namespace
